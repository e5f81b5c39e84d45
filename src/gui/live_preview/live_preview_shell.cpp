#include "gui/live_preview/live_preview_shell.h"

#include "format/user_state.h"
#include "generator/effect_scene.h"
#include "gui/widgets/field_check.h"
#include "gui/live_preview/live_preview.h"
#include "gui/main_window/main_form.h"

#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include <memory>

namespace tarvo {

namespace {

QString rememberedShown() { return readState(stateKeys::livePreviewShown); }

// The live preview's scene of the main window's settings, made again only when
// they have changed: a long list is thousands of PARAM values, too many to
// make for every frame when nothing changed. The settings without the list
// are compared by their scene (a few values); the list by its lines, which the
// last settings kept here share with the window's until the window changes
// them (then the window's lines are a copy of their own).
class FormScene {
public:
    explicit FormScene(MainForm *form) : m_form(form) {}

    EffectScene operator()()
    {
        SettingsRecord now = m_form->acceptedSnapshot();
        LineList lines = std::move(now.list);
        now.list = LineList();
        EffectScene rest = sceneOf(now);
        const bool sameLines = lines.lines().constData() == m_lines.lines().constData()
            && lines.lines().size() == m_lines.lines().size();
        if (!m_made || !sameLines || rest != m_rest) {
            now.list = lines;
            m_scene = sceneOf(now);
            m_rest = std::move(rest);
            m_lines = std::move(lines);
            m_made = true;
        }
        return m_scene;
    }

private:
    MainForm *m_form;
    bool m_made = false;
    LineList m_lines;
    EffectScene m_rest;
    EffectScene m_scene;
};

void rememberShown(bool shown)
{
    writeState(stateKeys::livePreviewShown, shown ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void addToggleKey(QWidget *window, MainForm *form)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_F5), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, form, [form] { toggleLivePreview(form); });
}

// The live preview's own keys work from the main window too: Pause/Play and
// Restart while it is shown; Export (after the field being edited is checked,
// as for the command buttons) whether it is shown or not.
void addPreviewKeys(MainForm *form)
{
    const auto add = [form](const QKeySequence &key, auto action) {
        auto *shortcut = new QShortcut(key, form);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, form, [form, action] { action(form); });
    };
    add(LivePreview::playKey(), [](MainForm *f) {
        LivePreview *live = livePreviewOf(f);
        if (live->isVisible())
            live->togglePlay();
    });
    add(LivePreview::restartKey(), [](MainForm *f) {
        LivePreview *live = livePreviewOf(f);
        if (live->isVisible())
            live->restart();
    });
    add(LivePreview::exportKey(), [](MainForm *f) {
        if (FieldCheck::leaveFocusedField(f))
            livePreviewOf(f)->exportAnimation();
    });
}

// The live preview is a direct child window of the main window.
LivePreview *existing(MainForm *form)
{
    return form->findChild<LivePreview *>(QString(), Qt::FindDirectChildrenOnly);
}

const char *const kHostName = "tarvoLivePreviewHost";

// Watches the main window for the live preview: makes it after the main
// window's first paint, and keeps it beside the main window when that moves
// (as when the window manager frames and centres it), unless its user has put
// the live preview somewhere else.
class LivePreviewHost : public QObject {
public:
    explicit LivePreviewHost(MainForm *form) : QObject(form), m_form(form) { setObjectName(QLatin1String(kHostName)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form)
            return false;
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QPointer<MainForm> form = m_form;
            QTimer::singleShot(0, form, [form] {
                if (!form || existing(form))
                    return;
                LivePreview *live = livePreviewOf(form);
                if (rememberedShown().compare(QLatin1String("No"), Qt::CaseInsensitive) != 0)
                    live->show();
            });
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            LivePreview *live = existing(m_form);
            if (live && live->isWherePlaced())
                live->placeBeside(m_form);
        }
        return false;
    }

private:
    MainForm *m_form;
    bool m_painted = false;
};

} // namespace

LivePreview *livePreviewOf(MainForm *form)
{
    if (LivePreview *live = existing(form))
        return live;
    auto *live = new LivePreview(sceneSourceOf(form), form);
    live->setAttribute(Qt::WA_ShowWithoutActivating);
    live->adjustSize();
    live->placeBeside(form);
    addToggleKey(live, form);
    QObject::connect(live, &LivePreview::shownChanged, live, &rememberShown);
    return live;
}

std::function<EffectScene()> sceneSourceOf(MainForm *form)
{
    return [scene = std::make_shared<FormScene>(form)] { return (*scene)(); };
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
    if (!form || form->findChild<QObject *>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly))
        return;
    addToggleKey(form, form);
    addPreviewKeys(form);
    form->installEventFilter(new LivePreviewHost(form));
}

} // namespace tarvo
