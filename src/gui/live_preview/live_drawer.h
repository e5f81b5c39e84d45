// LiveDrawer: draws the live preview's frames on a thread of its own, with an
// effect engine of its own (made there on the first frame, from the module
// gui/modules/motion.h loads), so that a slow frame (a long text, a long list) never
// holds up the window: the user types on while it is drawn, and the preview
// shows fewer frames a second instead.
//
//   LiveDrawer drawer;
//   FrameResult now = drawer.drawNow(request);         // waits for the picture
//   connect(&drawer, &LiveDrawer::drawn, ...);
//   drawer.drawLater(request);                          // drawn() brings it
#pragma once

#include "generator/effect_scene.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>

#include <functional>

namespace tarvo {

struct FrameRequest {
    EffectScene scene;
    double ms = 0;     // the effect's time
    QSize size;        // the picture's size in the window, before the pixel ratio
    qreal ratio = 1;   // device pixels a window pixel
    quint64 serial = 0;
};

struct FrameResult {
    FrameRequest request;
    QImage picture;     // null when `problem` says why there is none
    QString problem;
    double loopMs = -1; // of the request's effect, as EffectEngine::loopMs
};

class LiveDrawer : public QObject {
    Q_OBJECT

public:
    explicit LiveDrawer(QObject *parent = nullptr);
    ~LiveDrawer() override; // waits for a frame being drawn, then ends the thread

    // Draws the frame and waits for it (after any frame being drawn).
    FrameResult drawNow(const FrameRequest &request);
    // Draws the frame on the drawer's thread; drawn() brings it to this
    // object's thread.
    void drawLater(const FrameRequest &request);

    // Tests: a function the drawer's thread runs before each frame it draws.
    static void setBeforeDrawing(std::function<void()> hook);

signals:
    void drawn(const tarvo::FrameResult &result);

private:
    class Worker;
    QThread m_thread;
    Worker *m_worker = nullptr;
};

} // namespace tarvo
