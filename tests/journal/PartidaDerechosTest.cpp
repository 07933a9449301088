// A shared server whose administrator owns the book's tables and lets the
// program's user only read and write their rows: an upgrade that user may
// not make says so and changes nothing, whatever else the server lets it
// do, and the book keeps one owner; the owner's upgrade leaves that user
// able to save, and leaves the rights the administrator gave the tables it
// found as they were; a user left without rights on the book's tables is
// told which; a save the server refuses for a right says so in Spanish.
#include "PartidaFixture.h"

#include "shell/Schema.h"

#include <QUrl>

class PartidaDerechosDb : public PartidaFixture {
protected:
    void SetUp() override
    {
        PartidaFixture::SetUp();
        if (!isPostgres())
            GTEST_SKIP() << "a database file has no users";
        // The starts below point the program elsewhere: no window is left on
        // the connections they replace.
        delete w;
        w = nullptr;
    }

    // A connection to one of the test's databases as the server's
    // administrator.
    static std::unique_ptr<Connection> comoAdministrador(const QString& url)
    {
        auto c = std::make_unique<Connection>(QStringLiteral("administrador"));
        c->setDataSource(DataSource::fromText(url));
        c->Open();
        return c;
    }

    // The book as an earlier program left it: the accounting database at
    // `version`, the audit one at `versionBitacora`.
    void libroDeVersion(int version, int versionBitacora)
    {
        const std::unique_ptr<Connection> conta = comoAdministrador(accountingUrl());
        if (version < 6)
            conta->ExecuteAction(QStringLiteral("drop index if exists ix_marcadegrabacion_momento"));
        if (version < 5)
            conta->ExecuteAction(QStringLiteral("drop table MarcaDeGrabacion"));
        conta->ExecuteAction(QStringLiteral("update VelkoEsquema set Version = ?"), {version});
        const std::unique_ptr<Connection> bit = comoAdministrador(auditUrl());
        if (versionBitacora < 2)
            bit->ExecuteAction(QStringLiteral("drop index if exists ix_bitacora_fecha"));
        bit->ExecuteAction(QStringLiteral("update VelkoEsquema set Version = ?"), {versionBitacora});
    }

    // The layout a database administrator makes: every table of both
    // databases owned by one user (dueno), who may not create tables (since
    // PostgreSQL 15 nobody but the database's owner may in schema public;
    // before, the right is taken from everyone), and the program's user
    // (programa) allowed to read, add, change and delete their rows, nothing
    // more, unless the administrator forgot (`filas` false). The names are
    // the test's own.
    void tablasDeOtroDueno(bool filas = true)
    {
        dueno = serverUser(QStringLiteral("dueno"));
        programa = serverUser(QStringLiteral("programa"));
        for (const QString& url : {accountingUrl(), auditUrl()}) {
            const std::unique_ptr<Connection> c = comoAdministrador(url);
            c->ExecuteAction(QStringLiteral("revoke create on schema public from public"));
            c->ExecuteAction(
                QStringLiteral("grant connect on database %1 to %2, %3").arg(QUrl(url).path().mid(1), dueno, programa));
            c->ExecuteAction(QStringLiteral("do $$ declare t record; begin for t in select tablename from pg_tables "
                                            "where schemaname = 'public' loop execute format('alter table %I owner "
                                            "to %I', t.tablename, '%1'); end loop; end $$")
                                 .arg(dueno));
            if (filas)
                c->ExecuteAction(QStringLiteral("grant select, insert, update, delete on all tables in schema public to %1")
                                     .arg(programa));
        }
    }

    // Whether every user may create tables in schema public of both
    // databases, as before PostgreSQL 15.
    void todosCrean(bool crean)
    {
        for (const QString& url : {accountingUrl(), auditUrl()})
            comoAdministrador(url)->ExecuteAction(crean ? QStringLiteral("grant create on schema public to public")
                                                        : QStringLiteral("revoke create on schema public from public"));
    }

    // The owners of the tables of both databases, as the administrator
    // reads them.
    QStringList duenosDeLasTablas()
    {
        QStringList duenos;
        for (const QString& url : {accountingUrl(), auditUrl()})
            for (Recordset r = comoAdministrador(url)->Execute(
                     QStringLiteral("select distinct tableowner from pg_tables where schemaname = 'public'"));
                 !r.isEOF(); r.MoveNext())
                if (!duenos.contains(r.text(QStringLiteral("tableowner"))))
                    duenos << r.text(QStringLiteral("tableowner"));
        return duenos;
    }

    // What the administrator runs as the refusal asks: the owner may
    // create tables in both databases.
    void duenoPuedeCrear()
    {
        for (const QString& url : {accountingUrl(), auditUrl()})
            comoAdministrador(url)->ExecuteAction(QStringLiteral("grant create on schema public to %1").arg(dueno));
    }

    // The program started as the server user `usuario` on the test's
    // databases: whether it went on to its login, which is closed.
    bool arranca(const QString& usuario)
    {
        deConta().reset();
        for (const auto& [variable, texto] : {std::pair{"VELKO_DB", accountingUrl()}, std::pair{"VELKO_AUDIT_DB", auditUrl()}}) {
            QUrl url(texto);
            url.setUserName(usuario);
            qputenv(variable, url.toString().toUtf8());
        }
        qputenv("VELKO_DATA_DIR", dir.path().toUtf8());
        boxes.clear();
        Inicio::resetRunState();
        const bool sigue = Inicio::Main();
        for (QWidget* v : QApplication::topLevelWidgets())
            if (v->objectName() == QLatin1String("frmLogon"))
                delete v;
        return sigue;
    }

    // Versions of the two databases, as the administrator reads them.
    std::pair<int, int> versiones()
    {
        return {Schema::installedVersion(*comoAdministrador(accountingUrl())),
                Schema::installedVersion(*comoAdministrador(auditUrl()))};
    }

    // The user in the window on the program's connections: an entry saved,
    // modified and deleted, nothing said but the delete's question.
    void grabaModificaYBorra()
    {
        SesionUsuario.sUsuario = QStringLiteral("CONTA");
        abre();
        ASSERT_FALSE(con().scalar(QStringLiteral("select rolsuper from pg_roles where rolname = current_user")).toBool());
        const int antes = partidas();
        boxes.clear();
        nueva(QStringLiteral("20/03/2026"), QStringLiteral("PD"), QStringLiteral("PD-700"),
              QStringLiteral("Compra de papeleria"), {{"51200101", "150.50", ""}, {"11100101", "", "150.50"}});
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{});
        ASSERT_EQ(partidas(), antes + 1);
        const QVariant llave = con().scalar(QStringLiteral("select PartSequencial from Partida where NumDocumento = 'PD-700'"));

        w->cmdModificar->click();
        ponLinea(0, {"51200101", "175.00", ""});
        ponLinea(1, {"11100101", "", "175.00"});
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{});
        EXPECT_EQ(cuantas(QStringLiteral("select count(*) from Transaccion where PartSequencial = ? and Debito = 175"),
                          {llave}),
                  1);

        boxes.answer(MsgResult::Yes);
        w->cmdBorrar->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Realmente desea borrar este registro...?")});
        EXPECT_EQ(partidas(), antes);
        EXPECT_EQ(audit().scalar(QStringLiteral("select count(*) from Bitacora where NoDoc = 'PD-700'")).toInt(), 3);
    }

    // A message the user reads holds none of the driver's words.
    static void sinPalabrasDelDriver(const QString& m)
    {
        for (const char* ajeno : {"QPSQL", "ERROR", "permission", "denied", "42501"})
            EXPECT_FALSE(m.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << m.toStdString();
    }

    QString dueno, programa;
};

// A book of the program before the save marks (version 4, audit version 1):
// the program's user cannot upgrade it and is told whose the tables are and
// what the administrator can do, also where every user may create tables
// (as before PostgreSQL 15); so is the owner while it may not create a
// table; nothing changes. Once the owner has started the program, the
// program's user saves, modifies and deletes an entry.
TEST_F(PartidaDerechosDb, TheOwnersUpgradeLeavesTheProgramsUserAbleToSaveAndNoOtherUserCanMakeIt)
{
    libroDeVersion(4, 1);
    tablasDeOtroDueno();
    const QString base = QUrl(accountingUrl()).path().mid(1);
    struct Caso { const char* quien; QString usuario; bool todosCrean; QString motivo, orden; };
    const QString ajenas =
        QStringLiteral("sus tablas son del usuario %1 y solo su dueño puede cambiarlas. No se cambió nada.").arg(dueno);
    const Caso negados[] = {
        {"the program's user", programa, false, ajenas, QStringLiteral("GRANT %1 TO %2").arg(dueno, programa)},
        {"the program's user, where every user may create tables", programa, true, ajenas,
         QStringLiteral("GRANT %1 TO %2").arg(dueno, programa)},
        {"the owner who may not create tables", dueno, false,
         QStringLiteral("no tiene permiso de crear tablas en el esquema public. No se cambió nada."),
         QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(dueno)},
    };
    for (const Caso& k : negados) {
        SCOPED_TRACE(k.quien);
        todosCrean(k.todosCrean);
        EXPECT_FALSE(arranca(k.usuario));
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("|").toStdString();
        const QString m = boxes.texts()[0];
        EXPECT_TRUE(m.startsWith(QStringLiteral("El usuario %1 no puede actualizar la base de datos %2 del servidor a "
                                                "esta versión del programa: %3")
                                     .arg(k.usuario, base, k.motivo)))
            << m.toStdString();
        EXPECT_TRUE(m.contains(k.orden)) << m.toStdString();
        sinPalabrasDelDriver(m);
        EXPECT_EQ(versiones(), std::pair(4, 1));
        EXPECT_FALSE(comoAdministrador(accountingUrl())
                         ->scalar(QStringLiteral("select to_regclass('marcadegrabacion') is not null"))
                         .toBool());
        EXPECT_EQ(duenosDeLasTablas(), QStringList{dueno});
    }
    todosCrean(false);

    duenoPuedeCrear();
    ASSERT_TRUE(arranca(dueno)) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(versiones(), std::pair(Schema::currentVersion(), Schema::auditVersion()));

    ASSERT_TRUE(arranca(programa)) << boxes.texts().join("|").toStdString();
    grabaModificaYBorra();
}

// The accounting database is current and the audit one is not: the audit
// database is the one named, and left as it was.
TEST_F(PartidaDerechosDb, AnAuditDatabaseTheUserMayNotUpgradeIsNamedAndLeftAsItWas)
{
    libroDeVersion(Schema::currentVersion(), 1);
    tablasDeOtroDueno();
    EXPECT_FALSE(arranca(programa));
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("|").toStdString();
    const QString m = boxes.texts()[0];
    EXPECT_TRUE(m.startsWith(QStringLiteral("El usuario %1 no puede actualizar la base de datos %2 del servidor a esta "
                                            "versión del programa: sus tablas son del usuario %3 y solo su dueño "
                                            "puede cambiarlas. No se cambió nada.")
                                 .arg(programa, QUrl(auditUrl()).path().mid(1), dueno)))
        << m.toStdString();
    sinPalabrasDelDriver(m);
    EXPECT_EQ(versiones(), std::pair(Schema::currentVersion(), 1));
}

// The program's user made a member of the owner, as the refusal offers:
// its start upgrades the book as the owner, and every table, the new ones
// included, stays the owner's.
TEST_F(PartidaDerechosDb, AMemberOfTheOwnerUpgradesTheBookAsTheOwnerAndTheBookKeepsOneOwner)
{
    libroDeVersion(4, 1);
    tablasDeOtroDueno();
    duenoPuedeCrear();
    comoAdministrador(accountingUrl())->ExecuteAction(QStringLiteral("grant %1 to %2").arg(dueno, programa));

    ASSERT_TRUE(arranca(programa)) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(versiones(), std::pair(Schema::currentVersion(), Schema::auditVersion()));
    EXPECT_EQ(duenosDeLasTablas(), QStringList{dueno});
}

// A book an earlier program's upgrade left at version 5, whose table of
// save marks the administrator has since closed to the program's user: the
// owner's upgrade to this version leaves it closed, as the administrator
// left it.
TEST_F(PartidaDerechosDb, TheOwnersUpgradeLeavesTheRightsTheAdministratorGaveTheTablesItFound)
{
    libroDeVersion(5, Schema::auditVersion());
    tablasDeOtroDueno();
    duenoPuedeCrear();
    const std::unique_ptr<Connection> admin = comoAdministrador(accountingUrl());
    admin->ExecuteAction(QStringLiteral("revoke all on MarcaDeGrabacion from %1").arg(programa));

    ASSERT_TRUE(arranca(dueno)) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(versiones().first, Schema::currentVersion());
    EXPECT_FALSE(admin->scalar(QStringLiteral("select has_table_privilege(?::name, 'marcadegrabacion', 'SELECT, INSERT, "
                                              "UPDATE, DELETE')"),
                               {programa})
                     .toBool());
}

// The administrator owns the tables and forgot to give the program's user
// the rights on their rows: the start says so, naming the user, both
// databases and the statement that gives them, rather than that the user
// may not create the tables; nothing changes. Once the statement has run in
// both, the program starts.
TEST_F(PartidaDerechosDb, AUserWithoutRightsOnTheBooksTablesIsToldTheGrantThatGivesThem)
{
    tablasDeOtroDueno(false);
    EXPECT_FALSE(arranca(programa));
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("|").toStdString();
    const QString m = boxes.texts()[0];
    const QString orden =
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(programa);
    EXPECT_EQ(m, QStringLiteral("El usuario %1 no puede usar las tablas del libro en las bases de datos %2 y %3 del "
                                "servidor: no tiene permiso de leer y escribir sus filas. No se cambió nada. Pida al "
                                "administrador del servidor que le dé esos permisos en las dos, conectado a cada una "
                                "(%4); después inicie el programa de nuevo.")
                     .arg(programa, QUrl(accountingUrl()).path().mid(1), QUrl(auditUrl()).path().mid(1), orden));
    sinPalabrasDelDriver(m);
    EXPECT_EQ(versiones(), std::pair(Schema::currentVersion(), Schema::auditVersion()));

    for (const QString& url : {accountingUrl(), auditUrl()})
        comoAdministrador(url)->ExecuteAction(orden);
    ASSERT_TRUE(arranca(programa)) << boxes.texts().join("|").toStdString();
    grabaModificaYBorra();
}

// The program's user lacks a right on one table the save writes: the save
// says so in Spanish, naming the table, that nothing was saved and whom to
// tell, and nothing is saved.
TEST_F(PartidaDerechosDb, ASaveRefusedForARightSaysSoInSpanishAndSavesNothing)
{
    tablasDeOtroDueno();
    ASSERT_TRUE(arranca(programa)) << boxes.texts().join("|").toStdString();
    SesionUsuario.sUsuario = QStringLiteral("CONTA");
    abre();
    struct Caso { const char* tabla; const char* derecho; };
    const Caso casos[] = {{"marcadegrabacion", "insert"}, {"partida", "insert"}, {"parametrocont", "update"}};
    const std::unique_ptr<Connection> admin = comoAdministrador(accountingUrl());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tabla);
        admin->ExecuteAction(QStringLiteral("revoke %1 on %2 from %3").arg(QLatin1String(k.derecho), QLatin1String(k.tabla), programa));
        const int antes = partidas();
        const qint64 llave = contador();
        boxes.clear();
        nueva(QStringLiteral("20/03/2026"), QStringLiteral("PD"), QStringLiteral("PD-701"),
              QStringLiteral("Compra de papeleria"), {{"51200101", "150.50", ""}, {"11100101", "", "150.50"}});
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(),
                  QStringList{QStringLiteral("El servidor de la base de datos no le permite al usuario del programa usar "
                                             "la tabla %1. No se grabó nada; avise al administrador del servidor para "
                                             "que le dé ese permiso.")
                                  .arg(QLatin1String(k.tabla))});
        EXPECT_EQ(partidas(), antes);
        EXPECT_EQ(contador(), llave);
        EXPECT_EQ(cuantas(QStringLiteral("select count(*) from BitacoraPendiente")), 0);
        w->cmdCancelar->click();
        admin->ExecuteAction(QStringLiteral("grant %1 on %2 to %3").arg(QLatin1String(k.derecho), QLatin1String(k.tabla), programa));
    }
}
