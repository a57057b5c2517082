#include "ren/file_drops.h"

#include "Unit2/Unit2.h"
#include "engine/uri_list.h"
#include "ren/open_files.h"
#include "ren/ren.h"
#include "ren/rename_run.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

class DropTaker : public QObject {
public:
    explicit DropTaker(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            drag->setAccepted(Takes(watched, drag));
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!Takes(watched, drop)) {
                drop->ignore();
                return true;
            }
            drop->accept();
            const UriListFiles files = ReadUriList(drop->mimeData()->data(kUriList));
            Application->Dispatch([&] {
                if (watched == Form1->List1)
                    AddFilesFromOutside(files.paths, files.elsewhere);
                else
                    ShowInPicker(files.paths, files.elsewhere);
            });
            return true;
        }
        default:
            return false;
        }
    }

private:
    static bool Takes(QObject* watched, QDropEvent* event)
    {
        // A drop adds to the list or moves the picker just as the picker's
        // controls would, and a run locks those.
        if (RunGoing() || !event->mimeData()->hasFormat(kUriList))
            return false;
        // A copy leaves the dragged files where they are; a move could let the
        // file manager delete them once the drop is taken.
        if (!(event->possibleActions() & Qt::CopyAction))
            return false;
        event->setDropAction(Qt::CopyAction);
        // A drag hovering over a window asks many times a second: the picker
        // reads the paths only when they land.
        return watched == Form1->List1 || watched == Form2;
    }
};

}  // namespace

void AcceptFileDrops()
{
    auto* taker = new DropTaker(Form1);
    Form1->List1->setAcceptDrops(true);
    Form1->List1->installEventFilter(taker);
    Form2->setAcceptDrops(true);
    Form2->installEventFilter(taker);
}
