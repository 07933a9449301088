#pragma once
#include <QString>
#include <QVariant>

// The municipality's identity as the suite's table Parametro holds it, slots
// for its officers, and the password scrambler of the user table.
class Alcaldia {
public:
    // Reads the first row of Parametro on ConConta; an empty table leaves
    // every property empty. Database errors reach the creator.
    Alcaldia();

    QString NombreJefeServiciosPublicos, NombreJefeAdmonTributaria, CodigoAlcaldia, NombreAuditor,
        NombreContador, NombreViceAlcalde, NombreAlcalde, Municipio, Departamento, Nombre;

    void setCodigoDepartamento(const QVariant& v) { codigoDepartamento_ = v.toString(); }
    QVariant CodigoDepartamento() const { return codigoDepartamento_; }

    // Scrambles (Mode 0) or unscrambles (Mode -1) Word with Key, character by
    // character in the Windows-1252 code page of the stored passwords,
    // wrapping at W; any other Mode gives "". W comes from the settings unless
    // given. A character outside that page comes out as U+FFFD, which no
    // stored password holds.
    static QString Encrypt(const QString& word, const QString& key, int mode, int wrap = -1);
    // A password as the user table stores it: scrambled with the key and the
    // wrap value of the settings. The login compares this form; the demo
    // users and the password tool for a new municipality write it.
    static QString CifraClave(const QString& clave);
    // Whether every character of the text has a Windows-1252 code.
    static bool EnPaginaDeCodigos(const QString& text);

private:
    QString codigoDepartamento_;
};
