// The lines grid of the journal-entry window: the cell editor laid over the
// current cell, the walk through a line with Tab, the account and amount
// checks, the totals, deleting a line and loading an entry's lines.
#include "frmPartida.h"

#include "catalog/NombreCuentaAnterior.h"
#include "platform/db/Limites.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {
Connection& con() { return deConta().ConConta; }

enum Columna { ColCuenta = 0, ColNombre = 1, ColDebito = 2, ColCredito = 3 };

const QString kHintCuenta = QStringLiteral("Ingrese el código de la cuenta contable. CTR-B borra una linea.");
const QString kHintValor = QStringLiteral("Ingrese el valor de la transacción. CTR-B borra una linea.");
const QString kCuentaNoEncontrada = QStringLiteral("Cuenta no encontrada");
const QString kNoOperable = QStringLiteral("No puede operar sobre esta cuenta. Debe ser una cuenta operable.");
const QString kDebitoYCredito =
    QStringLiteral("Una transacción no puede tener valores en Débitos y Créditos simultaneamente.");
const QString kSinValor = QStringLiteral("Debe ingresarle un valor a la transacción.");
const QString kSinCuenta = QStringLiteral("Una transacción con valores debe tener una cuenta contable.");
const QString kValorExcesivo = Limites::DemasiadoGrande(QStringLiteral("El valor de la transacción"), Limites::kImporte);
const QString kValorMalformado = QStringLiteral(
    "El valor de la transacción no es válido: use el punto para los decimales y la coma sólo para separar los miles "
    "(1,234.56).");
const QString kValorDecimales =
    QStringLiteral("El valor de la transacción no puede tener más de dos decimales (1,234.56).");
const QString kFormatoMonto = QStringLiteral("#,##0.00");
const int kLargoEditor = 20;

// What a loaded line held, kept on its account cell.
constexpr int kCuentaCargada = Qt::UserRole;
constexpr int kDebitoCargado = Qt::UserRole + 1;
constexpr int kCreditoCargado = Qt::UserRole + 2;
// The exact amount a loaded amount cell stands for, kept on that cell while
// nobody types into it: an amount another program stored with more than two
// decimals is written back as it was, never rounded by a modification.
constexpr int kMontoGuardado = Qt::UserRole + 3;

// The digits typed after the decimal point ("850.00900": 5).
int decimalesTecleados(const QString& texto)
{
    const qsizetype punto = texto.indexOf(QLatin1Char('.'));
    if (punto < 0)
        return 0;
    int n = 0;
    for (qsizetype i = punto + 1; i < texto.size() && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9'); ++i)
        ++n;
    return n;
}

// An amount as shown: two decimals, or all it has when it has more.
QString muestraMonto(const Money& m)
{
    return m.rounded(2) == m ? m.format(kFormatoMonto) : m.formatFull();
}

// The ground of an amount cell left holding no amount.
const QColor kFondoIlegible(0xFF, 0xC8, 0xC8);

} // namespace

void frmPartida::construyeRejilla(QFrame* marco)
{
    Flex = new QTableWidget(marco);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setGeometry(twipsRect(360, 2880, 7890 + kMasPartida, 2595));
    Flex->setToolTip(QStringLiteral("Distribucion Contable"));
    Flex->setColumnCount(4);
    Flex->setRowCount(1);
    Flex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Flex->setSelectionMode(QAbstractItemView::SingleSelection);
    Flex->setTabKeyNavigation(false);
    Flex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Flex->verticalHeader()->hide();
    Flex->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Flex->verticalHeader()->setDefaultSectionSize(twipsToPixels(270));
    Flex->horizontalHeader()->setFixedHeight(twipsToPixels(270));
    Flex->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Flex->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // In browse mode the grid is disabled but its lines must stay readable.
    QPalette lectura = Flex->palette();
    for (QPalette::ColorRole rol : {QPalette::Text, QPalette::Base, QPalette::WindowText, QPalette::ButtonText})
        lectura.setColor(QPalette::Disabled, rol, lectura.color(QPalette::Active, rol));
    Flex->setPalette(lectura);
    encabezadosRejilla();
    // Column widths come from the header texts padded with blanks, in the
    // grid's font; the description takes what the others leave.
    const QFontMetrics fm(Flex->horizontalHeader()->font());
    auto ancho = [&fm](const QString& texto, int blancos) {
        return fm.horizontalAdvance(texto + QString(blancos, QLatin1Char(' '))) + 2 * fm.averageCharWidth();
    };
    const int c0 = ancho(QStringLiteral("Cuenta Contable"), 2);
    const int c2 = ancho(QStringLiteral("Debitos"), 14);
    const int c3 = ancho(QStringLiteral("Creditos"), 14);
    Flex->setColumnWidth(ColCuenta, c0);
    Flex->setColumnWidth(ColDebito, c2);
    Flex->setColumnWidth(ColCredito, c3);
    Flex->installEventFilter(this);
    connect(Flex, &QTableWidget::cellPressed, this, [this] { FlexGotFocus(); });
    connect(Flex->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { ajustaAnchoRejilla(); });

    txtFlex = new QLineEdit(marco);
    txtFlex->setObjectName(QStringLiteral("txtFlex"));
    txtFlex->setFrame(false);
    txtFlex->setMaxLength(kLargoEditor);
    QPalette p = txtFlex->palette();
    p.setColor(QPalette::Base, bgrColor(0x00FFE7E3));
    txtFlex->setPalette(p);
    txtFlex->hide();
    txtFlex->installEventFilter(this);
    connect(txtFlex, &QLineEdit::textChanged, this, [this] { txtFlexChange(); });
    connect(txtFlex, &QLineEdit::textEdited, this, [this] { editorTecleado = true; });

    // The two totals stand under their columns.
    const int yTotal = twipsToPixels(5535), hTotal = twipsToPixels(285);
    lblTotalCaption = new QLabel(QStringLiteral("TOTAL:"), marco);
    lblTotalCaption->setGeometry(0, yTotal, twipsToPixels(1215), hTotal);
    lblTotalCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalCaption->setStyleSheet(QStringLiteral("font-weight: bold; color: #0000C0;"));
    auto etiquetaTotal = [marco, yTotal, hTotal](const char* name) {
        auto* l = new QLabel(marco);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(0, yTotal, 0, hTotal);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("background-color: #515151; color: white; font: bold 8pt 'Arial'; padding-right: 3px;"));
        return l;
    };
    lblTotal1 = etiquetaTotal("lblTotal1");
    lblTotal2 = etiquetaTotal("lblTotal2");
    lblTotal1->setText(Money().format(kFormatoMonto));
    lblTotal2->setText(Money().format(kFormatoMonto));
    colocaColumnas();
}

void frmPartida::colocaColumnas()
{
    fitAmountColumns(Flex, {ColDebito, ColCredito});
    const QFontMetrics fm(Flex->horizontalHeader()->font());
    const int ancho = lAnchoGrid > 0 ? lAnchoGrid : Flex->width();
    // A scroll bar wider than the room the grid was widened by takes the
    // rest from the description, never from the credits beside it.
    const int falta = lAnchoGrid > 0 && barraVisible() ? std::max(0, anchoBarra() - (Flex->width() - lAnchoGrid)) : 0;
    Flex->setColumnWidth(ColNombre, std::max(fm.horizontalAdvance(QStringLiteral("Descripción")),
                                             ancho - 2 * Flex->frameWidth() - Flex->columnWidth(ColCuenta)
                                                 - Flex->columnWidth(ColDebito) - Flex->columnWidth(ColCredito)
                                                 - falta));
    const int x2 = Flex->x() + Flex->frameWidth() + Flex->columnViewportPosition(ColDebito);
    const int x3 = Flex->x() + Flex->frameWidth() + Flex->columnViewportPosition(ColCredito);
    lblTotal1->setGeometry(x2, lblTotal1->y(), Flex->columnWidth(ColDebito) - 1, lblTotal1->height());
    lblTotal2->setGeometry(x3, lblTotal2->y(), Flex->columnWidth(ColCredito) - 1, lblTotal2->height());
    lblTotalCaption->move(x2 - twipsToPixels(1335), lblTotalCaption->y());
}

void frmPartida::encabezadosRejilla()
{
    Flex->setHorizontalHeaderLabels(
        {QStringLiteral("Cuenta Contable"), QStringLiteral("Descripción"), QStringLiteral("Debitos"), QStringLiteral("Creditos")});
}

void frmPartida::anchoRejilla(bool conBarra)
{
    barraPorLineas = conBarra;
    ajustaAnchoRejilla();
}

bool frmPartida::barraVisible() const
{
    const QScrollBar* barra = Flex->verticalScrollBar();
    return barra->maximum() > barra->minimum();
}

int frmPartida::anchoBarra() const
{
    return Flex->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Flex);
}

void frmPartida::ajustaAnchoRejilla()
{
    if (lAnchoGrid <= 0)
        return;   // the window's load has not measured the grid yet
    int ancho = lAnchoGrid;
    if (barraPorLineas || barraVisible())
        ancho += std::max(twipsToPixels(iAnchoBarra), anchoBarra());
    if (const QWidget* marco = Flex->parentWidget())
        ancho = std::max(lAnchoGrid, std::min(ancho, marco->width() - Flex->x()));
    if (Flex->width() != ancho)
        Flex->resize(ancho, Flex->height());
    colocaColumnas();
}

// The header row and one empty line.
void frmPartida::reiniciaRejilla()
{
    Flex->clearContents();
    Flex->setRowCount(1);
    encabezadosRejilla();
    Flex->setCurrentCell(0, ColCuenta);
    anchoRejilla(false);
}

QString frmPartida::celda(int fila, int columna) const
{
    const QTableWidgetItem* it = Flex->item(fila, columna);
    return it ? it->text() : QString();
}

void frmPartida::ponCelda(int fila, int columna, const QString& texto)
{
    if (QTableWidgetItem* it = Flex->item(fila, columna)) {
        // Another text is another amount: the stored one no longer stands.
        if (it->text() != texto)
            it->setData(kMontoGuardado, QVariant());
        it->setText(texto);
    } else if (columna == ColDebito || columna == ColCredito) {
        setAmountCell(Flex, fila, columna, texto);
    } else {
        Flex->setItem(fila, columna, new QTableWidgetItem(texto));
    }
}

Money frmPartida::ValorCelda(const QString& texto, QString* rechazo)
{
    if (rechazo)
        rechazo->clear();
    const std::optional<Money> m = Money::parse(texto);
    if (!m) {
        // Digits beyond what money holds: a number, but no amount. Commas
        // out of their places: no amount as typed, never read some other way.
        // Any other text that is not blank (letters, a lone sign, digits of
        // another script) is no amount either: it is reported, never read as 0.
        QString t = texto.trimmed();
        if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
            t.remove(0, 1);
        bool soloDigitos = !t.isEmpty(), algunDigito = false;
        for (QChar c : t) {
            const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            soloDigitos = soloDigitos && (digito || c == QLatin1Char('.'));
            algunDigito = algunDigito || digito;
        }
        const bool numero = soloDigitos && algunDigito && t.count(QLatin1Char('.')) <= 1;
        if (rechazo && numero)
            *rechazo = kValorExcesivo;
        else if (rechazo && !texto.trimmed().isEmpty())
            *rechazo = kValorMalformado;
        return Money();
    }
    // A third decimal is never rounded away: "850.00900" (the cell's
    // "850.00" with 900 typed after it) is no amount of 850.01.
    if (decimalesTecleados(texto) > 2) {
        if (rechazo)
            *rechazo = kValorDecimales;
        return Money();
    }
    if (rechazo && Limites::Excede(*m, Limites::kImporte))
        *rechazo = kValorExcesivo;
    return *m;
}

Money frmPartida::valorCelda(int fila, int columna, QString* rechazo) const
{
    if (const QTableWidgetItem* it = Flex->item(fila, columna); it && it->data(kMontoGuardado).isValid()) {
        if (rechazo)
            rechazo->clear();
        return it->data(kMontoGuardado).value<Money>();
    }
    return ValorCelda(celda(fila, columna), rechazo);
}

std::pair<Money, Money> frmPartida::totales() const
{
    Money debitos, creditos;
    for (int fila = 0; fila < Flex->rowCount(); ++fila) {
        debitos += valorCelda(fila, ColDebito);
        creditos += valorCelda(fila, ColCredito);
    }
    return {debitos, creditos};
}

void frmPartida::marcaMonto(int fila, int col)
{
    QTableWidgetItem* it = Flex->item(fila, col);
    if (!it)
        return;
    QString rechazo;
    valorCelda(fila, col, &rechazo);
    if (rechazo.isEmpty()) {
        it->setData(Qt::BackgroundRole, QVariant());
        it->setToolTip(QString());
        return;
    }
    it->setBackground(kFondoIlegible);
    it->setToolTip(rechazo);
    avisoLinea(rechazo, false);
}

void frmPartida::avisoLinea(const QString& mensaje, bool conPitido)
{
    StatusBar->showMessage(mensaje);
    avisoPendiente = mensaje;
    if (conPitido) {
        QApplication::beep();
        emit pitido();
    }
}

// ------------------------------------------------------------ the editor

void frmPartida::FlexGotFocus()
{
    // The cell editor belongs to typing an entry; a grid that receives the
    // focus while the window goes back to browsing opens nothing.
    if (byModo != Nuevo && byModo != Modifica)
        return;
    if (Flex->rowCount() == 0)
        Flex->setRowCount(1);
    int fila = Flex->currentRow();
    int col = Flex->currentColumn();
    if (fila < 0) {
        fila = 0;
        col = ColCuenta;
    }
    if (col < 0)
        col = ColCuenta;
    bool avisado = false;
    if (col == ColNombre) {
        MsgBox(QStringLiteral("El campo de la descripción no puede modificarse."));
        col = ColCuenta;
        avisado = true;
    }
    Flex->setCurrentCell(fila, col);
    const QModelIndex indice = Flex->model()->index(fila, col);
    Flex->scrollTo(indice);
    QRect r = Flex->visualRect(indice);
    r.moveTopLeft(Flex->viewport()->mapTo(Flex->parentWidget(), r.topLeft()));
    filaEditor = fila;
    colEditor = col;
    txtFlex->setGeometry(r);
    txtFlex->show();
    txtFlex->raise();
    txtFlex->setText(celda(fila, col));
    editorTecleado = false;
    if (avisado)
        enfocaEditor();
    else if (txtFlex->hasFocus())
        txtFlexGotFocus();
    else
        txtFlex->setFocus(Qt::OtherFocusReason);
}

void frmPartida::enfocaEditor()
{
    if (txtFlex->hasFocus())
        txtFlexGotFocus();
    else
        txtFlex->setFocus(Qt::OtherFocusReason);
    // A message box closed just now gives the focus back to whatever had it
    // before; the editor takes it again once that has happened.
    QTimer::singleShot(0, txtFlex, [this] {
        if (txtFlex->isVisible() && (byModo == Nuevo || byModo == Modifica) && !txtFlex->hasFocus() &&
            (!QApplication::focusWidget() || isAncestorOf(QApplication::focusWidget()) ||
             QApplication::focusWidget()->window() == window()))
            txtFlex->setFocus(Qt::OtherFocusReason);
    });
}

void frmPartida::tomaCuentaElegida()
{
    if (filaEditor < 0 || filaEditor >= Flex->rowCount())
        return;
    guardaEditor();
    Flex->setCurrentCell(filaEditor, ColCuenta);
    // Accepted: the name is in its column and the editor goes on to the
    // debit; refused, or not checked because the database failed: the
    // editor stays on the account, with the reason shown.
    const bool aceptada = revisaCuenta().value_or(false);
    Flex->setCurrentCell(filaEditor, aceptada ? ColDebito : ColCuenta);
    FlexGotFocus();
    enfocaEditor();
}

void frmPartida::txtFlexGotFocus()
{
    if (colEditor == ColCuenta)
        StatusBar->showMessage(kHintCuenta);
    else if (colEditor == ColDebito || colEditor == ColCredito)
        StatusBar->showMessage(kHintValor);
    txtFlex->setMaxLength(kLargoEditor);
}

// What is typed into an amount cell stays as typed, also when it stops being
// a number: the text is never replaced by what is left of it. The status bar
// says at once that the amount is not readable, and the line check at the
// end of the line refuses it.
void frmPartida::txtFlexChange()
{
    if (colEditor != ColDebito && colEditor != ColCredito)
        return;
    const QString texto = txtFlex->text();
    if (!Utilities::EsNumeroParcial(texto))
        StatusBar->showMessage(kValorMalformado);
    else if (decimalesTecleados(texto) > 2)
        StatusBar->showMessage(kValorDecimales);
    else if (StatusBar->currentMessage() == kValorMalformado || StatusBar->currentMessage() == kValorDecimales)
        StatusBar->showMessage(kHintValor);
}

void frmPartida::guardaEditor()
{
    if (filaEditor < 0 || filaEditor >= Flex->rowCount() || colEditor < 0)
        return;
    ponCelda(filaEditor, colEditor, txtFlex->text());
    // Typed over, even to the same text: the cell holds what was typed.
    if (editorTecleado)
        if (QTableWidgetItem* it = Flex->item(filaEditor, colEditor))
            it->setData(kMontoGuardado, QVariant());
}

// Leaving the editor, first step: the text goes into its cell.
void frmPartida::txtFlexValidate()
{
    if (filaEditor < 0 || filaEditor >= Flex->rowCount())
        return;
    guardaEditor();
    Flex->setCurrentCell(filaEditor, colEditor);
    cuentaRevisada = CuentaRevisada::No;
    if (colEditor == ColCuenta) {
        const bool vacia = celda(filaEditor, ColCuenta).trimmed().isEmpty();
        const std::optional<bool> aceptada = revisaCuenta();
        cuentaRevisada = !aceptada ? CuentaRevisada::SinRevisar
                         : vacia   ? CuentaRevisada::Vacia
                         : *aceptada ? CuentaRevisada::Aceptada
                                     : CuentaRevisada::Rechazada;
        return;
    }
    marcaMonto(filaEditor, colEditor);
    // A debit with no credit ends the line, whatever its sign: the Tab that
    // follows skips the credit cell, so that the next line's account, typed
    // next, never lands in it as an amount.
    const Money debito = valorCelda(filaEditor, ColDebito);
    const Money credito = valorCelda(filaEditor, ColCredito);
    if (colEditor == ColDebito && credito.isZero() && !debito.isZero())
        Flex->setCurrentCell(filaEditor, ColCredito);
}

// Leaving the editor, second step: with Tab the walk goes on to the next
// cell, and from the end of a line, once the line passes its checks, to the
// next line (added when it is the last).
void frmPartida::txtFlexLostFocus(bool conTab)
{
    const CuentaRevisada cuenta = cuentaRevisada;
    cuentaRevisada = CuentaRevisada::No;
    if (conTab && cuenta == CuentaRevisada::Vacia) {
        // An empty account cell left with a key ends the lines: "Acepta"
        // takes the focus. Left with a click, the control clicked keeps it.
        cmdOk->setFocus();
        if (!avisoPendiente.isEmpty())
            StatusBar->showMessage(avisoPendiente);
        else
            StatusBar->clearMessage();
        avisoPendiente.clear();
        return;
    }
    if (conTab && (cuenta == CuentaRevisada::Rechazada || cuenta == CuentaRevisada::SinRevisar)) {
        // A refused account keeps the editor on its cell, the reason in
        // view, for the code to be typed again; one the database could not
        // check stays there as typed, for Tab to check it again.
        Flex->setCurrentCell(filaEditor, ColCuenta);
        FlexGotFocus();
        enfocaEditor();
    } else if (conTab && Flex->rowCount() > 0) {
        int fila = std::max(0, Flex->currentRow());
        const int col = Flex->currentColumn();
        bool revisada = true;
        if (col < byUltimaColumna) {
            Flex->setCurrentCell(fila, col + 1);
        } else {
            const std::optional<bool> cuenta = revisaCuenta();
            if (!cuenta) {
                // The line is left unchecked and the editor goes back to the
                // cell it left, with what was typed there.
                revisada = false;
                Flex->setCurrentCell(filaEditor, colEditor);
            } else {
                const bool valores = ValidaValores();
                if (*cuenta && valores) {
                    if (fila == Flex->rowCount() - 1)
                        Flex->insertRow(Flex->rowCount());
                    ++fila;
                }
                Flex->setCurrentCell(fila, ColCuenta);
            }
        }
        FlexGotFocus();
        if (!revisada)
            enfocaEditor();
    }
    // The hint of the cell left goes. A line check that failed just now stays
    // in view instead, and so does the hint of the cell the walk has reached:
    // emptying the panel here would wipe both before anyone could read them.
    if (!avisoPendiente.isEmpty())
        StatusBar->showMessage(avisoPendiente);
    else if (txtFlex->hasFocus())
        txtFlexGotFocus();
    else
        StatusBar->clearMessage();
    avisoPendiente.clear();
}

// ------------------------------------------------------------ line checks

bool frmPartida::ValidaCuenta()
{
    const int fila = Flex->currentRow();
    if (fila < 0)
        return true;
    const QString codigo = celda(fila, ColCuenta);
    // An empty account ends the lines; where the focus goes then is for
    // the way the cell was left to say (txtFlexLostFocus).
    if (codigo.trimmed().isEmpty())
        return true;
    const Recordset rs = con().Execute(
        QStringLiteral("select CtaContable, NombreCta, Operable from Catalogo where CtaContable = ?"),
        {Utilities::SinBlancosFinales(codigo)});
    if (rs.isEOF()) {
        avisoLinea(kCuentaNoEncontrada, true);
        // The account cell is the one emptied, also when the check runs at
        // the end of the line: the amounts typed stay.
        ponCelda(fila, ColCuenta, QString());
        if (txtFlex->isVisible() && filaEditor == fila && colEditor == ColCuenta)
            txtFlex->clear();
        return false;
    }
    if (!rs.isNull(QStringLiteral("Operable")) && rs.integer(QStringLiteral("Operable")) == 0) {
        MsgBox(kNoOperable);
        return false;
    }
    Flex->setCurrentCell(fila, ColNombre);
    ponCelda(fila, ColNombre, rs.text(QStringLiteral("NombreCta")));
    // A long name goes on over more lines of its row.
    growRowsForLongTexts(Flex);
    return true;
}

std::optional<bool> frmPartida::revisaCuenta()
{
    try {
        return ValidaCuenta();
    } catch (const DbError& e) {
        // The server is gone or the chart is held by another program: the
        // code stays in its cell as typed, the line unchecked.
        MsgBox(e.description());
        return std::nullopt;
    }
}

bool frmPartida::ValidaValores()
{
    const int fila = Flex->currentRow();
    if (fila < 0)
        return false;
    QString rechazoD, rechazoC;
    const Money debito = valorCelda(fila, ColDebito, &rechazoD);
    const Money credito = valorCelda(fila, ColCredito, &rechazoC);
    if (!rechazoD.isEmpty() || !rechazoC.isEmpty()) {
        avisoLinea(rechazoD.isEmpty() ? rechazoC : rechazoD, false);
        return false;
    }
    if (debito > Money() && credito > Money()) {
        avisoLinea(kDebitoYCredito, false);
        return false;
    }
    if (!debito.isZero() || !credito.isZero()) {
        for (int col : {int(ColDebito), int(ColCredito)})
            if (!celda(fila, col).isEmpty())
                ponCelda(fila, col, muestraMonto(valorCelda(fila, col)));
        CalculaTotales();
        return true;
    }
    avisoLinea(kSinValor, false);
    return false;
}

void frmPartida::CalculaTotales()
{
    const auto [debitos, creditos] = totales();
    lblTotal1->setText(muestraMonto(debitos));
    lblTotal2->setText(muestraMonto(creditos));
}

void frmPartida::BorraLinea()
{
    if (Flex->rowCount() <= 1) {
        MsgBox(QStringLiteral("No puede dejar una partida sin transacciones. Mejor borre la partida."));
        return;
    }
    const int fila = filaEditor >= 0 ? filaEditor : std::max(0, Flex->currentRow());
    const int col = colEditor >= 0 ? colEditor : ColCuenta;
    Flex->removeRow(fila);
    filaEditor = -1;
    txtFlex->clear();
    CalculaTotales();
    // The line above takes the editor, in the same column; the first line
    // stays first.
    Flex->setCurrentCell(std::max(0, fila - 1), col);
    FlexGotFocus();
}

// Every line is checked again before a save, as the walk through the grid
// checks it, so that a line left by a click, or a loaded line whose account
// has stopped taking entries, is never written unchecked.
bool frmPartida::revisaLineas()
{
    for (int fila = 0; fila < Flex->rowCount(); ++fila) {
        const QString codigo = celda(fila, ColCuenta);
        if (codigo.trimmed().isEmpty()) {
            // A line without an account is not written; amounts left on it
            // would count in the totals and leave the stored entry unbalanced,
            // and an unreadable amount on it would be dropped unseen.
            QString rechazoD, rechazoC;
            const bool conValor = !valorCelda(fila, ColDebito, &rechazoD).isZero()
                || !valorCelda(fila, ColCredito, &rechazoC).isZero();
            if (conValor || !rechazoD.isEmpty() || !rechazoC.isEmpty()) {
                Flex->setCurrentCell(fila, ColCuenta);
                MsgBox(kSinCuenta);
                return false;
            }
            continue;
        }
        const QTableWidgetItem* it = Flex->item(fila, ColCuenta);
        const bool cuentaCargada = it && it->data(kCuentaCargada).isValid() && it->data(kCuentaCargada).toString() == codigo;
        const bool montosCargados = cuentaCargada && it->data(kDebitoCargado).toString() == celda(fila, ColDebito) &&
                                    it->data(kCreditoCargado).toString() == celda(fila, ColCredito);
        QString rechazo;
        const Recordset rs = con().Execute(QStringLiteral("select Operable from Catalogo where CtaContable = ?"),
                                           {Utilities::SinBlancosFinales(codigo)});
        // A loaded line left as it was stored, on an account that has since
        // left the chart, is kept as it is: an entry of a transfer may hold
        // one. Every other line is judged as a typed one.
        if (rs.isEOF() && montosCargados)
            continue;
        if (rs.isEOF())
            rechazo = kCuentaNoEncontrada + QStringLiteral(": ") + codigo;
        else if (!rs.isNull(QStringLiteral("Operable")) && rs.integer(QStringLiteral("Operable")) == 0)
            rechazo = kNoOperable;
        if (rechazo.isEmpty()) {
            QString rechazoD, rechazoC;
            const Money debito = valorCelda(fila, ColDebito, &rechazoD);
            const Money credito = valorCelda(fila, ColCredito, &rechazoC);
            if (!rechazoD.isEmpty() || !rechazoC.isEmpty())
                rechazo = rechazoD.isEmpty() ? rechazoC : rechazoD;
            else if (debito > Money() && credito > Money())
                rechazo = kDebitoYCredito;
            else if (debito.isZero() && credito.isZero())
                rechazo = kSinValor;
        }
        if (!rechazo.isEmpty()) {
            // The line in question becomes the current one.
            Flex->setCurrentCell(fila, ColCuenta);
            MsgBox(rechazo);
            return false;
        }
    }
    return true;
}

QVector<Partidas::Linea> frmPartida::lineasDeRejilla() const
{
    QVector<Partidas::Linea> lineas;
    for (int fila = 0; fila < Flex->rowCount(); ++fila) {
        const QString codigo = celda(fila, ColCuenta);
        if (codigo.trimmed().isEmpty())
            continue;
        lineas.push_back({codigo, valorCelda(fila, ColDebito), valorCelda(fila, ColCredito)});
    }
    return lineas;
}

// ------------------------------------------------------------ loading

void frmPartida::CargaTransacciones()
{
    bool numero = false;
    const qint64 llave = txtSeq->text().trimmed().toLongLong(&numero);
    if (!numero)
        return;
    // Lines whose account has left the chart are shown too, with no name,
    // so that a modification keeps them; every line in the order it was
    // typed, so that each stands where it was typed.
    Recordset rs = con().Execute(
        // The key and the document only name the entry in the message about
        // a line that cannot be read.
        QStringLiteral("select A.PartSequencial, (select P.NumDocumento from Partida P where P.PartSequencial = "
                       "A.PartSequencial) as NumDocumento, A.CtaContable, A.Debito, A.Credito, B.NombreCta "
                       "from Transaccion A left join Catalogo B on B.CtaContable = A.CtaContable "
                       "where A.PartSequencial = ? order by A.IdTransaccion"),
        {llave});
    // Nothing of the entry shown before survives, also when this one has
    // no lines.
    txtFlex->hide();
    filaEditor = colEditor = -1;
    Flex->clearContents();
    Flex->setRowCount(0);
    encabezadosRejilla();
    const QDate fecha = Utilities::LeeFecha(txtFecha->text());
    const bool nombreAnterior = UsaNombreAnterior(fecha);
    for (; !rs.isEOF(); rs.MoveNext()) {
        const int fila = Flex->rowCount();
        Flex->insertRow(fila);
        const QString codigo = rs.text(QStringLiteral("CtaContable"));
        QString nombre = rs.text(QStringLiteral("NombreCta"));
        if (nombreAnterior)
            nombre = NombreCuentaAnterior(con(), fecha, codigo, nombre);
        const Money montoDebito = rs.money(QStringLiteral("Debito"));
        const Money montoCredito = rs.money(QStringLiteral("Credito"));
        const QString debito = muestraMonto(montoDebito);
        const QString credito = muestraMonto(montoCredito);
        // The line as stored, to know later whether it was touched.
        auto* cuenta = new QTableWidgetItem(codigo);
        cuenta->setData(kCuentaCargada, codigo);
        cuenta->setData(kDebitoCargado, debito);
        cuenta->setData(kCreditoCargado, credito);
        Flex->setItem(fila, ColCuenta, cuenta);
        ponCelda(fila, ColNombre, nombre);
        ponCelda(fila, ColDebito, debito);
        ponCelda(fila, ColCredito, credito);
        Flex->item(fila, ColDebito)->setData(kMontoGuardado, QVariant::fromValue(montoDebito));
        Flex->item(fila, ColCredito)->setData(kMontoGuardado, QVariant::fromValue(montoCredito));
    }
    cargada = Partidas::DeLectura(rsPartida ? *rsPartida : Recordset(), rs);
    const int lineas = Flex->rowCount();
    if (lineas == 0)
        Flex->setRowCount(1);
    Flex->setCurrentCell(0, ColCuenta);
    // From eight lines on the vertical scroll bar needs its room.
    anchoRejilla(lineas >= 8);
    // An amount stored wider than the widest line widens its column; a
    // long name goes on over more lines of its row.
    colocaColumnas();
    growRowsForLongTexts(Flex);
    CalculaTotales();
}
