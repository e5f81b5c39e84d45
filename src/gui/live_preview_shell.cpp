/*
 * Makes the live preview as a child window of the main window once that first paints, keeps it
 * beside the main window as that moves or resizes, and shows or hides it with F5, remembering the
 * choice in the settings file. The preview is found again through a guarded pointer kept in a
 * property of the main window. attachLivePreview() installs both event filters; AfterFirstPaint
 * removes and deletes itself after the first paint, while FollowMainWindow stays for the main
 * window's life.
 */
#include "gui/live_preview_shell.h"

#include "core/app_settings.h"
#include "format/settings_keys.h"
#include "generator/effect_scene.h"
#include "gui/live_preview.h"
#include "gui/main_form.h"

#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

namespace tarvo {

namespace {

const char *const kLiveProperty = "tarvoLivePreview";

QString rememberedShown()
{
    return GetIniValue(settingsKeys::livePreviewShown.section(), settingsKeys::livePreviewShown.key());
}

void rememberShown(bool shown)
{
    SetIniValue(settingsKeys::livePreviewShown.section(), settingsKeys::livePreviewShown.key(),
                shown ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void addToggleKey(QWidget *window, MainForm *form)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_F5), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, form, [form] { toggleLivePreview(form); });
}

LivePreview *existing(MainForm *form)
{
    // The property holds a QPointer, which becomes null once the preview is destroyed, so
    // existing() then returns null and livePreviewOf() makes a new one.
    return form->property(kLiveProperty).value<QPointer<LivePreview>>().data();
}

// Keeps the live preview beside the main window when the main window moves
// (as when the window manager frames and centres it), unless its user has put
// the live preview somewhere else.
class FollowMainWindow : public QObject {
public:
    explicit FollowMainWindow(MainForm *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            LivePreview *live = existing(m_form);
            if (live && live->isWherePlaced())
                live->placeBeside(m_form);
        }
        // Passing the event on means the main window still handles its own moves and resizes.
        return QObject::eventFilter(watched, event);
    }

private:
    MainForm *m_form;
};

// Makes the live preview on the first paint of the main window, after it.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(MainForm *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form && event->type() == QEvent::Paint) {
            // Removing the filter at once means only the first paint makes the preview;
            // deleteLater() frees the filter after this event is done with.
            m_form->removeEventFilter(this);
            QPointer<MainForm> form = m_form;
            // The zero timer runs after the paint has returned, so making the preview does not
            // hold up the first picture. It does nothing if the main window has gone meanwhile, or
            // if F5 has already made the preview.
            QTimer::singleShot(0, form, [form] {
                if (!form || existing(form))
                    return;
                LivePreview *live = livePreviewOf(form);
                // Any remembered value other than No, in any letter case, shows the preview.
                if (rememberedShown().compare(QLatin1String("No"), Qt::CaseInsensitive) != 0)
                    live->show();
            });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MainForm *m_form;
};

} // namespace

LivePreview *livePreviewOf(MainForm *form)
{
    if (LivePreview *live = existing(form))
        return live;
    // The scene source takes a fresh snapshot of the main window's settings each time it is
    // called, which is every frame.
    auto *live = new LivePreview([form] { return sceneOf(form->snapshot()); }, form);
    live->setAttribute(Qt::WA_ShowWithoutActivating);
    live->adjustSize();
    live->placeBeside(form);
    addToggleKey(live, form);
    QObject::connect(live, &LivePreview::shownChanged, live, [](bool shown) { rememberShown(shown); });
    form->setProperty(kLiveProperty, QVariant::fromValue(QPointer<LivePreview>(live)));
    return live;
}

void toggleLivePreview(MainForm *form)
{
    LivePreview *live = livePreviewOf(form);
    const bool show = !live->isVisible();
    live->setVisible(show);
    rememberShown(show);
}

void attachLivePreview(MainForm *form)
{
    // The property makes a second call do nothing, so the F5 key and the filters are installed
    // only once.
    if (!form || form->property("tarvoLiveAttached").toBool())
        return;
    form->setProperty("tarvoLiveAttached", true);
    addToggleKey(form, form);
    form->installEventFilter(new AfterFirstPaint(form));
    form->installEventFilter(new FollowMainWindow(form));
}

} // namespace tarvo
