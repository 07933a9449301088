-- VELKO, contabilidad general: lo que un municipio real carga en su base de
-- contabilidad antes de trabajar su primer mes.
--
-- Cárguelo una sola vez, sobre la base que el primer inicio del programa dejó
-- con sus tablas vacías (el README, "Primer inicio de un municipio real", dice
-- los pasos en orden). Es SQL sencillo: se carga igual en PostgreSQL (psql) y
-- en SQLite (sqlite3). Va en una sola transacción: si una línea falla no
-- queda nada escrito, con las órdenes del README, también sin -bail ni
-- ON_ERROR_STOP y con cualquier valor de ON_ERROR_STOP, ON_ERROR_ROLLBACK y
-- AUTOCOMMIT en ~/.psqlrc o -v, y el archivo se puede corregir y cargar de
-- nuevo. Cargado sin error, el cliente no muestra nada por el archivo,
-- tampoco con \timing en ~/.psqlrc ni con psql -1 (lo que ~/.psqlrc mismo
-- muestre al leerse, como el "Timing is on." de \timing, sí aparece antes).
--
-- Sobre una base que ya tiene el municipio o sus parámetros contables (porque
-- el archivo ya se cargó, o porque es la base de demostración) no escribe
-- nada, con cualquier cliente: el cliente muestra un error que nombra
-- "la_base_ya_tiene_datos_no_se_escribio_nada" (vea "Control de una segunda
-- carga", abajo).
--
-- Cambie los valores marcados con CAMBIE. Las fechas se escriben
-- 'AAAA-MM-DD'. Guarde el archivo en UTF-8.

-- Que el cliente se detenga en la primera línea que falle y no muestre nada
-- más que el error. No cambie las cinco líneas que siguen. Un cliente que
-- sigue con las demás líneas después de una que falla llega al COMMIT del
-- final, que guardaría todo menos esa línea; detenido, termina sin COMMIT y
-- la base no guarda nada.
-- sqlite3, sin -bail, sigue después de un error. Para sqlite3 el comentario
-- de la primera línea se cierra en ella misma, ".bail on" es la orden que lo
-- detiene (como -bail), la línea que empieza con "#" no la lee, y la quinta
-- es un comentario cerrado seguido de uno de línea ("--").
-- psql, sin ON_ERROR_STOP, sigue después de un error, y con ON_ERROR_ROLLBACK
-- deshace solo la línea que falla y guarda las demás (los dos pueden venir de
-- ~/.psqlrc o de -v). PostgreSQL anida los comentarios /* */: para psql las
-- tres primeras líneas son un solo comentario. En la cuarta, cada "\" empieza
-- una orden de psql, que vale más que ~/.psqlrc y -v: que no muestre lo que
-- hace cada línea (QUIET), que se detenga en la que falla (ON_ERROR_STOP) sin
-- deshacer solo esa (ON_ERROR_ROLLBACK), que no muestre cuánto tardó cada
-- una (\timing off); "\r" quita el "#". En la quinta, PostgreSQL cierra los
-- dos comentarios y lee una orden: que no mande avisos, sino solo errores
-- (client_min_messages), como los dos que daría psql -1, que envuelve el
-- archivo en una transacción suya cuando el archivo ya trae la propia.
/* /* */
.bail on
-- */
# \set QUIET on \set ON_ERROR_STOP on \set ON_ERROR_ROLLBACK off \timing off \r
/* /* */ -- */ SET client_min_messages = error;

BEGIN;

-- Control de una segunda carga. No lo cambie.
-- La tabla temporal carga_del_municipio recibe una fila solo si la base no
-- tiene todavía ni el municipio (Parametro) ni los parámetros contables
-- (ParametroCont), ni tipos de cuenta, tipos de documento o cuentas. Si ya
-- los tiene, esa fila sería nula y la base la rechaza con el error
--   NOT NULL constraint failed: carga_del_municipio.la_base_ya_tiene_datos_no_se_escribio_nada   (SQLite)
--   null value in column "la_base_ya_tiene_datos_no_se_escribio_nada" ...              (PostgreSQL)
-- Cada INSERT de abajo toma sus valores "FROM carga_del_municipio": sin esa
-- fila no escribe nada, aunque el cliente siga con las líneas que vienen.
CREATE TEMPORARY TABLE carga_del_municipio (la_base_ya_tiene_datos_no_se_escribio_nada INTEGER NOT NULL);
INSERT INTO carga_del_municipio (la_base_ya_tiene_datos_no_se_escribio_nada)
SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM Parametro) AND NOT EXISTS (SELECT 1 FROM ParametroCont)
             AND NOT EXISTS (SELECT 1 FROM TipoCuenta) AND NOT EXISTS (SELECT 1 FROM Documento)
             AND NOT EXISTS (SELECT 1 FROM Catalogo)
            THEN 1 END;

-- 1. El municipio (tabla Parametro): su código de seis dígitos, su nombre y
--    el de su departamento. Encabezan los libros de Excel y el arqueo de caja
--    chica.
-- CAMBIE los tres valores.
INSERT INTO Parametro (CodMuni, NombreMuni, NombreDepto)
SELECT '000000', 'MUNICIPALIDAD DE NOMBRE DEL MUNICIPIO', 'DEPARTAMENTO DE NOMBRE DEL DEPARTAMENTO'
FROM carga_del_municipio;

-- 2. Tipos de cuenta (tabla TipoCuenta). Los estados financieros y los
--    cierres reconocen las cuentas por estos códigos: 10 activo, 20 pasivo,
--    30 patrimonio, 40 ingresos, 50 gastos; la última columna es la clase
--    (0 activo, 1 pasivo, 2 patrimonio, 3 ingreso, 4 gasto, 5 orden).
--    No cambie los códigos ni las clases; los nombres, si quiere.
INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) SELECT '10', 'Activos', 0 FROM carga_del_municipio;
INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) SELECT '20', 'Pasivos', 1 FROM carga_del_municipio;
INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) SELECT '30', 'Patrimonio', 2 FROM carga_del_municipio;
INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) SELECT '40', 'Ingresos', 3 FROM carga_del_municipio;
INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) SELECT '50', 'Gastos', 4 FROM carga_del_municipio;
INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) SELECT '60', 'Cuentas de Orden', 5 FROM carga_del_municipio;

-- 3. Tipos de documento de las partidas (tabla Documento). El sistema da por
--    existentes "PI" (la partida de apertura, del 1 de enero), "R" (las
--    partidas de los recibos de tesorería) y "C" (las de los cheques de
--    presupuesto); "PD" es la partida de diario que se ingresa a mano. La
--    última columna dice si el documento es de débito (D) o de crédito (C).
--    Agregue los tipos que el municipio use, con códigos de hasta dos letras.
INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) SELECT 'PI', 'Partida de Apertura', 'D' FROM carga_del_municipio;
INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) SELECT 'R', 'Recibo de Tesoreria', 'D' FROM carga_del_municipio;
INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) SELECT 'C', 'Cheque', 'C' FROM carga_del_municipio;
INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) SELECT 'PD', 'Partida de Diario', 'D' FROM carga_del_municipio;

-- 4. Catálogo de cuentas (tabla Catalogo), el mínimo con que el sistema
--    trabaja: una cuenta de primer nivel por cada tipo, la cuenta de caja y
--    las dos cuentas de resultados que nombran los parámetros (punto 5).
--    Cada cuenta lleva la de arriba en CtaMayor ('' en el primer nivel), su
--    nivel (1 arriba), el tipo de su cuenta de primer nivel y si es operable
--    (1: recibe líneas de partidas; solo las cuentas sin cuentas debajo).
--    Cambie o agregue las cuentas del municipio (copie una línea entera, con
--    su "FROM carga_del_municipio"); después se mantienen en "Catalogo de
--    Cuentas Contables". Si cambia los códigos de caja o de resultados,
--    cámbielos también en el punto 5.
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '1', '', 'ACTIVO', 1, 10, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '11', '1', 'ACTIVO CORRIENTE', 2, 10, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '111', '11', 'CAJA Y BANCOS', 3, 10, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '111001', '111', 'CAJA', 4, 10, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '11100101', '111001', 'CAJA GENERAL', 5, 10, 1 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '111002', '111', 'BANCOS', 4, 10, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '11100201', '111002', 'BANCO CUENTA DE CHEQUES', 5, 10, 1 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '2', '', 'PASIVO', 1, 20, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '21', '2', 'PASIVO CORRIENTE', 2, 20, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '211', '21', 'CUENTAS POR PAGAR', 3, 20, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '211001', '211', 'PROVEEDORES', 4, 20, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '21100101', '211001', 'PROVEEDORES LOCALES', 5, 20, 1 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '3', '', 'PATRIMONIO', 1, 30, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '31', '3', 'PATRIMONIO MUNICIPAL', 2, 30, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '311', '31', 'CAPITAL MUNICIPAL', 3, 30, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '311001', '311', 'CAPITAL MUNICIPAL', 4, 30, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '31100101', '311001', 'CAPITAL MUNICIPAL', 5, 30, 1 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '32', '3', 'RESULTADOS', 2, 30, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '321', '32', 'RESULTADOS ACUMULADOS', 3, 30, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '321001', '321', 'RESULTADOS', 4, 30, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '32100101', '321001', 'RESULTADO DEL PERIODO', 5, 30, 1 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '32100102', '321001', 'RESULTADOS DE AÑOS ANTERIORES', 5, 30, 1 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '4', '', 'INGRESOS', 1, 40, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '41', '4', 'INGRESOS CORRIENTES', 2, 40, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '411', '41', 'INGRESOS TRIBUTARIOS', 3, 40, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '411001', '411', 'IMPUESTOS', 4, 40, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '41100101', '411001', 'IMPUESTO SOBRE BIENES INMUEBLES', 5, 40, 1 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '5', '', 'GASTOS', 1, 50, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '51', '5', 'GASTOS DE FUNCIONAMIENTO', 2, 50, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '511', '51', 'SERVICIOS PERSONALES', 3, 50, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '511001', '511', 'SUELDOS Y SALARIOS', 4, 50, 0 FROM carga_del_municipio;
INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) SELECT '51100101', '511001', 'SUELDOS Y SALARIOS PERMANENTES', 5, 50, 1 FROM carga_del_municipio;

-- 5. Parámetros contables (tabla ParametroCont, una sola fila):
--    MesActivoInicio, MesActivoFin  primer y último día del mes en proceso, el
--                                   primero que se trabaja en el sistema;
--    InicioSistema                  el primer día de ese mes;
--    FechaCierreAnual               el 31 de diciembre del año de ese mes (sin
--                                   ella el cierre mensual no se hace);
--    SeqPartidaActual,              los contadores de partidas: 0 en un libro
--    NumPartidaActual               nuevo;
--    CtaResultadoPeriodo            cuenta del resultado del año en curso;
--    CtaResultadoNeto               cuenta de los resultados de años anteriores
--                                   (el balance general y el cierre anual las
--                                   usan; deben estar en el catálogo). Las dos
--                                   van juntas: hermanas bajo un mismo grupo
--                                   de seis caracteres y con códigos de más de
--                                   seis, como 32100101 y 32100102 bajo
--                                   321001 (el README dice por qué);
--    CtaContableCaja                cuenta de caja, contrapartida de los
--                                   traslados de tesorería;
--    NombreEmpresa, RtnEmpresa,     nombre del municipio (encabeza informes y
--    NombreDepartamento             libros; hasta 60 letras), su RTN (hasta 15)
--                                   y el nombre del departamento;
--    ModuloEnUso                    0 muestra el nombre del municipio en la
--                                   ventana principal; 1 no.
--    Un municipio que no empieza en enero pone aquí el mes anterior al
--    primero que va a trabajar (para empezar en octubre de 2026: '2026-09-01',
--    '2026-09-30', '2026-09-01', '2026-12-31') e ingresa en él sus saldos
--    de apertura; el README ("Un municipio que empieza después de enero")
--    dice cómo.
-- CAMBIE el mes, las fechas y los nombres.
INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin, InicioSistema, FechaCierreAnual,
                           SeqPartidaActual, NumPartidaActual,
                           CtaResultadoPeriodo, CtaResultadoNeto, CtaContableCaja,
                           NombreEmpresa, RtnEmpresa, NombreDepartamento, ModuloEnUso)
SELECT '2026-01-01', '2026-01-31', '2026-01-01', '2026-12-31',
       0, 0,
       '32100101', '32100102', '11100101',
       'MUNICIPALIDAD DE NOMBRE DEL MUNICIPIO', '00000000000000', 'DEPARTAMENTO DE NOMBRE DEL DEPARTAMENTO', 0
FROM carga_del_municipio;

-- 6. El primer usuario (tablas Usuario y UsuarioModulo) y su nivel en este
--    módulo, 'CG': 0 todos los menús con los cierres; 1 además "Reversión de
--    Cierres"; 2 sin parámetros ni cierres; 3 solo consultas y reportes.
--    UsuarioEstado 0: activo.
--    La contraseña no se escribe tal cual: la tabla la guarda cifrada.
--    Ponga en lugar de CLAVE-CIFRADA y sus dos comillas lo que escribe
--    build/bin/velko-clave al darle la contraseña (el README dice cómo).
--    Los demás usuarios se agregan igual, cada uno con su contraseña cifrada.
-- CAMBIE el código del usuario (en las dos líneas) y la contraseña.
INSERT INTO Usuario (UsuarioCod, UsuarioPass, UsuarioEstado) SELECT 'CONTADOR', 'CLAVE-CIFRADA', 0 FROM carga_del_municipio;
INSERT INTO UsuarioModulo (UsuarioCod, ModuloCod, UMLevel) SELECT 'CONTADOR', 'CG', 0 FROM carga_del_municipio;

-- Fin del control de una segunda carga: la tabla temporal no queda.
DROP TABLE carga_del_municipio;

COMMIT;
