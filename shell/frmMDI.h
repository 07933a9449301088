#pragma once
#include <QMainWindow>
#include <QPointer>

class QAction;
class Recordset;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The main window: the multiple-document frame every child window opens in,
// with the module's menus, toolbar and status bar.
class frmMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMDI(QWidget* parent = nullptr);
    ~frmMDI() override;

    static frmMDI* instance();
    QMdiArea* mdiArea() const { return area_; }
    // Puts a child window into the main window's client area and places it.
    QMdiSubWindow* addChild(QWidget* child);

    // The load: status bar, name banner, year in process, workstation
    // address. Errors reach the caller (the login).
    void Form_Load();
    // Runs the load, then shows the window (also when the load failed).
    void showAndLoad();

    // Enables menus and toolbar buttons for a user level; never disables.
    void applyLevel(int level);
    // The level applied, or -1 before the login applied one.
    int level() const { return level_; }
    // Whether the user may enter and delete entries (levels 0 to 2).
    bool mayEnterEntries() const { return level_ >= 0 && level_ <= 2; }

    // Menu items and toolbar buttons by their names (tests drive them).
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QAction* toolButton(int index) const;   // 1..8
    void Toolbar1_ButtonClick(int index);
    QString panelText(int panel) const;     // 1..5
    void setPanelText(int panel, const QString& text);

    // A request for the report window, as the main window hands it over.
    struct ReportRequest {
        int kind = 0;
        QString title;
        QString paper;
    };
    const ReportRequest& lastReportRequest() const { return lastRequest_; }

    // The paper texts, exactly as the report window shows them.
    static const QString kPaperPortrait;   // "Papel tamaño carta, Posición Vertical"
    static const QString kPaperLetter;     // "Papel Tamaño Carta, Posicion Vertical"

    // The checks for pending work. Each looks for its work in the period
    // of the parameter row (or the year in process), asks for the window
    // that deals with it and says whether that window opened; a check whose
    // query fails shows the error and opens nothing. With `fallo` given, the
    // error of a failed query is handed back there instead of shown, so that
    // a caller can tell it from nothing found.
    static bool RevisaRecibosPendientes(Recordset& parametros, QString* fallo = nullptr);
    static bool RevisaChequesPendientes(Recordset& parametros, QString* fallo = nullptr);
    static bool RevisaPartidasDescuadradas(QString* fallo = nullptr);

    // The captions of the open windows that hold work not saved yet.
    QStringList windowsWithUnsavedWork() const;

public slots:
    void ImporPar_Click();
    // "Notas a Estados Financieros": a new preview of the notes each time.
    void mnuMayores_Click();
    // Opens the monthly income statement window; nothing calls it yet.
    void MuestraEstResMes();

protected:
    void closeEvent(QCloseEvent* e) override;
    // A window's frame closing it (its close box, Ctrl+F4) asks first when
    // it holds work typed and not saved, as its own "Salir" does.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void reportRequest(int kind, const QString& title, const QString& paper, int salidaExcel = -1);
    void showWindow(const QString& name);

    QMdiArea* area_;
    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> buttons_;
    QList<QLabel*> panels_;
    ReportRequest lastRequest_;
    int level_ = -1;
    bool closingModule_ = false;   // the module's question was answered for every window
};
