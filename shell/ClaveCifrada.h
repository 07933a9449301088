#pragma once
#include <QString>

// A user's password in the form the user table stores, written as a text
// value of an SQL statement: what the password tool of a new municipality
// prints for its file of first data.
namespace ClaveCifrada {

struct Resultado {
    QString literal;   // the scrambled form between single quotes, each quote doubled; empty when refused
    QString error;     // why it was refused, in Spanish
};

// The most characters the user table keeps of a scrambled password (the
// width of Usuario.UsuarioPass). The scrambled form has one character for
// each character of the password.
constexpr int kLargoMaximo = 50;

// Scrambles the password as the login does (the key and wrap value of the
// settings). Refused: an empty password, one longer than kLargoMaximo (the
// table would not keep its form), one the login could never match (a
// character outside the stored passwords' code page), a missing key (the
// password would be stored as typed) and a key with a character outside
// that code page (every password of a length would scramble alike). A form
// that is to be read off the screen is refused too when it holds a
// character the screen does not show: copied from there, it would not be
// the password.
Resultado ParaArchivo(const QString& clave, bool paraLaPantalla);

} // namespace ClaveCifrada
