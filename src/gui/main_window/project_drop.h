// A project file dropped on a window. A drag that carries files belongs to
// the window, whichever control is under the pointer: the window takes one
// local project file (*.tvp) and refuses anything else, so a text box never
// takes a file's address as text. Drags of text alone are left to the
// controls, as before.
#pragma once

#include <QObject>
#include <functional>

class QMimeData;
class QWidget;

namespace tarvo {

// The one local project file a drag carries; empty when it carries none,
// several files, or anything else besides.
QString draggedProjectFile(const QMimeData *data);

// Watches `window` and every control in it that takes drops; a dropped
// project file goes to `open`, after the drop has ended.
class ProjectDrop : public QObject {
    Q_OBJECT
public:
    ProjectDrop(QWidget *window, std::function<void(const QString &fileName)> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> m_open;
};

} // namespace tarvo
