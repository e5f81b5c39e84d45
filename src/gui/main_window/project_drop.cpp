#include "gui/main_window/project_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace tarvo {

namespace {

// True when the drag carries a file of this computer: the window decides on it.
bool carriesLocalFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

QString draggedProjectFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QFileInfo file(urls.first().toLocalFile());
    if (!file.isFile() || file.suffix().compare(QLatin1String("tvp"), Qt::CaseInsensitive) != 0)
        return QString();
    return file.absoluteFilePath();
}

ProjectDrop::ProjectDrop(QWidget *window, std::function<void(const QString &)> open)
    : QObject(window), m_open(std::move(open))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *w : controls)
        if (w->acceptDrops() && w->window() == window)
            w->installEventFilter(this);
}

bool ProjectDrop::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drag = static_cast<QDropEvent *>(event);
    if (!carriesLocalFiles(drag->mimeData()))
        return false; // text: the control's own affair
    // Only ever a copy: a move would have the source delete the file.
    const QString file = draggedProjectFile(drag->mimeData());
    if (file.isEmpty() || !(drag->possibleActions() & Qt::CopyAction)) {
        drag->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop && m_open) {
        // The file opens once the drop has ended; opening may ask questions.
        QMetaObject::invokeMethod(this, [open = m_open, file] { open(file); }, Qt::QueuedConnection);
    }
    return true;
}

} // namespace tarvo
