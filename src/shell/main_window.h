#pragma once

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QVector>
#include <functional>

class QAction;
class QMdiSubWindow;

// The banner's strips, in twips: where the slice at x 8850 is repeated, and where
// the right-hand piece goes, for a banner of the given inner width.
struct BannerPlan
{
    QVector<int> stripLefts;
    int rightPieceLeft = 0;
};
BannerPlan PlanBanner(int widthTwips);

// The banner along the main window's top edge.
class BannerPicture : public QWidget
{
    Q_OBJECT

public:
    explicit BannerPicture(QWidget *parent);
    static QImage BannerImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// The client area; its background is "MDI.BMP" from the program's folder,
// stretched and read afresh at every resize.
class MdiClient : public QMdiArea
{
    Q_OBJECT

public:
    explicit MdiClient(QWidget *parent);
    static QString BackgroundPath();
    void RedrawBackground();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;
};

// The main window: menus, banner and the client area in which every task window opens.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Builds a task window; nullptr when its loading failed (the window has said why).
    using ChildFactory = std::function<QWidget *()>;

    MainWindow();
    ~MainWindow() override;
    static MainWindow *instance();

    // Reads the special right of the logged-in department and post. Throws DbError.
    void load();

    // Registers the window a menu item opens; items without one open nothing.
    void RegisterChild(const QString &menuItem, ChildFactory factory);
    // What registers the task windows of every main window built afterwards. The
    // application sets it once, before the login: the shell knows no task window.
    using WindowRegistrar = std::function<void(MainWindow &)>;
    static void SetWindowRegistrar(WindowRegistrar registrar);
    // Shows the single instance of a menu item's window, loading it when it is not open.
    QWidget *ShowChild(const QString &menuItem);
    // The open instance of a menu item's window, or nullptr.
    QWidget *OpenChild(const QString &menuItem) const;

    QMdiArea *mdiArea() const { return m_mdi; }
    QWidget *Picture1() const { return m_banner; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QAction *AddItem(class QMenu *menu, const QString &caption);

    MdiClient *m_mdi = nullptr;
    BannerPicture *m_banner = nullptr;
    QHash<QString, ChildFactory> m_factories;
    QHash<QString, QPointer<QMdiSubWindow>> m_open;
};

