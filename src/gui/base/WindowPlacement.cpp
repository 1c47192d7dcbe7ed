#include "gui/base/WindowPlacement.h"

#include "core/config/Session.h"
#include "core/config/WindowPlacement.h"
#include "gui/base/MessageDlg.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <vector>

namespace orv {

namespace {
// A placement that cannot be written (a read-only or full disk) costs the user
// nothing but the remembered size and position: say so once a run, not at every
// window that opens or closes.
void reportPlacementWrite(const Status& st)
{
    static bool reported = false;
    if (st || reported)
        return;
    reported = true;
    MessageDlgCtr(st.message());
}

QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            return w;
    return nullptr;
}

// The normal geometry of a window: while minimised or maximised, the one it
// returns to.
QRect normalRect(QWidget* form)
{
    if (form->isMaximized() || form->isMinimized())
        return form->normalGeometry();
    return form->geometry();
}

// Work a window created before it is shown: its size is known only once its
// layout has run, which is just before its first show event. The steps run then,
// in the order they were asked for.
class PlacementOnShow final : public QObject {
public:
    static void add(QWidget* form, std::function<void()> step)
    {
        auto* hook = form->findChild<PlacementOnShow*>(name(), Qt::FindDirectChildrenOnly);
        if (!hook) {
            hook = new PlacementOnShow(form);
            form->installEventFilter(hook);
        }
        hook->steps_.push_back(std::move(step));
    }

private:
    explicit PlacementOnShow(QWidget* form) : QObject(form) { setObjectName(name()); }
    static QString name() { return QStringLiteral("orvPlacementOnShow"); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            const auto steps = std::move(steps_);
            watched->removeEventFilter(this);
            deleteLater();
            for (const auto& step : steps)
                step();
        }
        return false;
    }
    std::vector<std::function<void()>> steps_;
};

// Centres the window on the main window, kept inside the screen the main window
// is on (a window taller than the space below the main window moves up).
void centreOnMain(QWidget* form, QWidget* main)
{
    QRect r = centredOn(main->frameGeometry(), form->size());
    if (QScreen* screen = main->screen()) {
        const QRect avail = screen->availableGeometry();
        const QMargins frame(form->geometry().left() - form->frameGeometry().left(),
                             form->geometry().top() - form->frameGeometry().top(),
                             form->frameGeometry().right() - form->geometry().right(),
                             form->frameGeometry().bottom() - form->geometry().bottom());
        const QRect inner = avail.marginsRemoved(frame);
        if (r.bottom() > inner.bottom())
            r.moveBottom(inner.bottom());
        if (r.right() > inner.right())
            r.moveRight(inner.right());
        if (r.top() < inner.top())
            r.moveTop(inner.top());
        if (r.left() < inner.left())
            r.moveLeft(inner.left());
    }
    form->move(r.topLeft());
}
}  // namespace

bool RestoreWindowPlacement(QWidget* form, const QString& name, bool enabled)
{
    const RestoreDecision d = restorePlacement(session::windowIniPath(), name, enabled,
                                               WindowPlacement::fromRect(form->geometry()));
    if (d.fromFile) {
        form->setGeometry(d.placement.rect());
        if (d.placement.status == WindowStatus::Maximised)
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
        else if (d.placement.status == WindowStatus::Minimised)
            form->setWindowState(form->windowState() | Qt::WindowMinimized);
        return true;
    }
    QWidget* main = mainWindow();
    if (d.centre && main && main != form) {
        // Centred once the window's size is known (at its first show), not now.
        if (form->isVisible())
            centreOnMain(form, main);
        else
            PlacementOnShow::add(form, [form, main] { centreOnMain(form, main); });
    }
    return false;
}

void InitWindowPlacement(QWidget* form, const QString& name)
{
    // Before the first show the window is not yet where it will appear.
    if (!form->isVisible()) {
        PlacementOnShow::add(form, [form, name] {
            if (const QString ini = session::windowIniPath(); !ini.isEmpty())
                reportPlacementWrite(initPlacement(ini, name, normalRect(form)));
        });
        return;
    }
    if (const QString ini = session::windowIniPath(); !ini.isEmpty())
        reportPlacementWrite(initPlacement(ini, name, normalRect(form)));
}

void SaveWindowPlacement(QWidget* form, const QString& name)
{
    int status = WindowStatus::Normal;
    if (form->isMinimized())
        status = WindowStatus::Minimised;
    else if (form->isMaximized())
        status = WindowStatus::Maximised;
    if (const QString ini = session::windowIniPath(); !ini.isEmpty())
        reportPlacementWrite(savePlacement(ini, name, status, normalRect(form)));
}

}  // namespace orv
