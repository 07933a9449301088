#pragma once
// An account of the chart as the account window saves it, and the rules of
// the tree it is held to. The window checks the rules as each field is
// left, to tell the user at once; the save checks them again inside its own
// transaction, with the parent and the account held, so that what another
// workstation saved in between (the parent made operable, lines or totals
// on the account, accounts hung under it) is seen before anything is
// written.
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

namespace Cuentas {

struct Cuenta {
    QString codigo;       // without surrounding blanks, as are the parent and the bank number
    QString mayor;        // empty at the top of the tree
    QString nombre;       // as typed
    bool operable = false;
    QString tipo;         // the type's CodigoTipoCuenta, as its row holds it
    int tipoNumero = 0;   // the same code as the number the chart keeps
    QString banco;
    int tipoBanco = 1;    // 1 cheques, 0 ahorro
};

// The columns a save writes, with the key: what a modification and a delete
// compare with the account as it was loaded, so that the totals a posting
// changes meanwhile stop neither.
inline const QStringList kColumnasGrabadas = {
    QStringLiteral("CtaContable"), QStringLiteral("CtaMayor"), QStringLiteral("NombreCta"),
    QStringLiteral("FechaCreada"), QStringLiteral("Operable"),  QStringLiteral("TipoCta"),
    QStringLiteral("CtaBanco"),    QStringLiteral("TpoBanco")};

inline const QString kYaRegistrada = QStringLiteral("Esta cuenta ya esta registrada.");
inline const QString kMayorOperable = QStringLiteral("No puede asignar una cuenta operable como mayor.");
inline const QString kMayorConMovimientos =
    QStringLiteral("No puede cambiar la cuenta mayor de una cuenta con movimientos o saldos.");
inline const QString kOperableConHijas =
    QStringLiteral("No puede marcar como operable una cuenta que tiene cuentas que dependen de ella.");

// The rules, each answering its refusal, empty when it holds.
// The parent is an operable account (a parent not stored is not this
// rule's concern).
QString MayorOperable(Connection& con, const QString& mayor);
// A stored account moved under another parent while it has entry lines or
// totals: those are added up its parent chain, so the old and the new
// ancestors' totals would both be wrong.
QString CambioDeMayor(Connection& con, const QString& codigo, const QString& mayor);
// An operable account with accounts under it (also a new one: rows may
// already name its code as their parent).
QString OperableConHijas(Connection& con, const QString& codigo, bool operable);

// The save, in one transaction: the parent and the type held against a
// delete (a refusal naming the one deleted meanwhile), a modification made
// only over the account as it was loaded (`cargada`), the rules above
// checked again, then the insert (`nueva`) or the update. Answers the
// rule's refusal with nothing written, empty once saved. A code another
// workstation stored first throws DbDuplicateKey. The save runs through
// `incierta` (GrabacionIncierta::graba), which notes the account's key (a
// QVariantList) and the account as the save left it (a FilaCargada of
// kColumnasGrabadas), for when the answer to its COMMIT is lost.
QString Graba(Connection& con, const Cuenta& c, bool nueva, const FilaCargada& cargada, GrabacionIncierta* incierta);

} // namespace Cuentas
