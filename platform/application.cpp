#include "platform/application.h"

#include "platform/accessibility.h"
#include "platform/box_fit.h"
#include "engine/errors.h"
#include "platform/form.h"
#include "platform/task_bar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <vector>

TApplication* Application = nullptr;

namespace {

// A display shows about sixty frames a second; repainting more often while a
// handler loops only slows the loop.
constexpr qint64 kFrameNs = 16'000'000;
// Looking for input costs a system call and more; half a millisecond between
// looks is far below what a user can notice.
constexpr qint64 kInputGapNs = 500'000;

}  // namespace

// Holds back repaint requests that come faster than a frame while a handler
// serves the queue, and hands them back when their frame is due.
class TApplication::Pacing : public QObject {
public:
    Pacing()
    {
        clock.start();
        flushTimer.setSingleShot(true);
        flushTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&flushTimer, &QTimer::timeout, this, [this] { ReleaseRepaints(); });
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        const qint64 now = clock.nsecsElapsed();
        if (serving == 0 || pacedLoops == 0 || now - lastRepaint >= kFrameNs) {
            lastRepaint = now;
            return false;
        }
        // The window keeps its pending region and asks no more until it has
        // repainted, so the request must be handed back later.
        if (std::find(heldBack.begin(), heldBack.end(), receiver) == heldBack.end())
            heldBack.emplace_back(receiver);
        if (!flushTimer.isActive())
            flushTimer.start(int((kFrameNs - (now - lastRepaint)) / 1'000'000) + 1);
        return true;
    }

    void ReleaseRepaints()
    {
        std::vector<QPointer<QObject>> receivers;
        receivers.swap(heldBack);
        for (const QPointer<QObject>& receiver : receivers)
            if (receiver)
                QCoreApplication::postEvent(receiver, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

    QElapsedTimer clock;
    qint64 lastInputLook = std::numeric_limits<qint64>::min() / 2;
    qint64 lastRepaint = std::numeric_limits<qint64>::min() / 2;
    int serving = 0;
    int pacedLoops = 0;
    std::vector<QPointer<QObject>> heldBack;
    QTimer flushTimer;
};

TApplication::TApplication() : pacing_(std::make_unique<Pacing>())
{
    Application = this;
    InstallAccessibility();
    // Windows that close are hidden; only the main form's close or Terminate ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Logging off asks every form's close query, for what it keeps at the end;
    // a program that held the session up would keep the user from leaving.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [this](QSessionManager&) { QueryEndSession(); });
}

bool TApplication::QueryEndSession()
{
    sessionEnding_ = true;
    // The first refusal answers for the program: asking the rest would only
    // repeat its report.
    const bool all = std::all_of(forms_.begin(), forms_.end(), [](TForm* form) { return form->CloseQuery(); });
    sessionEnding_ = false;
    return all;
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::AdoptForm(TForm* form)
{
    forms_.push_back(form);
    if (!mainForm_)
        mainForm_ = form;
    form->DoCreate();
}

void TApplication::ResetForms()
{
    forms_.clear();
    mainForm_ = nullptr;
    terminated_ = false;
}

void TApplication::Run()
{
    if (terminated_)
        return;
    if (mainForm_)
        mainForm_->SetVisible(true);
    running_ = true;
    QApplication::exec();
    running_ = false;
}

TApplication::PacedLoop::PacedLoop()
{
    ++Application->pacing_->pacedLoops;
}

TApplication::PacedLoop::~PacedLoop()
{
    --Application->pacing_->pacedLoops;
}

void TApplication::ProcessMessages()
{
    Pacing& p = *pacing_;
    if (p.pacedLoops == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    ++p.serving;
    struct Leave {
        int& serving;
        ~Leave() { --serving; }
    } leave{p.serving};
    if (p.clock.nsecsElapsed() - p.lastInputLook >= kInputGapNs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        p.lastInputLook = p.clock.nsecsElapsed();
    } else {
        QCoreApplication::sendPostedEvents();
    }
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Leaving the loop while a handler still runs would make every modal box
    // that handler opens come back at once, unanswered; the loop is left when
    // the outermost handler has returned.
    if (running_ && dispatchDepth_ == 0)
        QCoreApplication::exit(0);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int buttons,
                             const std::string& okDoes, const std::string& cancelDoes, const std::string& details)
{
    if (answerer_)
        return answerer_({BoxRequest::Question, caption, text, details});
    const bool okCancel = (buttons & MB_OKCANCEL) != 0;
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, BoxOwner());
    box.setEscapeButton(okCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    box.setDefaultButton(okCancel && (buttons & MB_DEFBUTTON2) ? QMessageBox::Cancel : QMessageBox::Ok);
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->setAccessibleDescription(QString::fromStdString(okDoes));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setAccessibleDescription(QString::fromStdString(cancelDoes));
    if (!details.empty())
        box.setDetailedText(QString::fromStdString(details));
    return RunBox(box) == QMessageBox::Ok ? IDOK : IDCANCEL;
}

void TApplication::ShowException(const std::string& message)
{
    std::string text = message;
    if (text.empty() || text.back() != '.')
        text += '.';
    if (answerer_) {
        answerer_({BoxRequest::ErrorReport, Title(), text, {}});
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()), QString::fromStdString(text),
                    QMessageBox::Ok, BoxOwner());
    box.setDefaultButton(QMessageBox::Ok);
    RunBox(box);
}

QWidget* TApplication::BoxOwner() const
{
    if (boxOwner_ && boxOwner_->isVisible())
        return boxOwner_;
    return QApplication::activeWindow();
}

namespace {

// Centres a box over its owner as it shows, within the work area. The box works out its own size only
// then, after Qt has placed it by a size it does not keep.
class CentreOverOwner : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* box = static_cast<QWidget*>(watched);
        QEvent sizeNow(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(box, &sizeNow);
        const QRect owner = box->parentWidget()->window()->geometry();
        // Over an owner near the screen's edge, as close to its centre as the
        // work area lets it be.
        box->move(TForm::FitOnScreen(
            QRect(owner.center() - QPoint(box->width() / 2, box->height() / 2), box->size())));
        return false;
    }
};

}  // namespace

int TApplication::RunBox(QMessageBox& box)
{
    // What a box says can be selected and copied: a command to run, a path,
    // an error to pass on.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    FitBoxToScreen(box);
    // Owned by a window, a box is transient for it and opens centred over it;
    // the owner's entry in the task bar stands for it.
    CentreOverOwner centre;
    if (box.parentWidget()) {
        KeepOffTaskBar(&box);
        box.installEventFilter(&centre);
    }
    return box.exec();
}

void TApplication::Dispatch(const std::function<void()>& handler)
{
    ++dispatchDepth_;
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
    if (--dispatchDepth_ == 0 && terminated_ && running_)
        QCoreApplication::exit(0);
}

void Fire(const TNotifyEvent& event, TObject* sender)
{
    if (!event)
        return;
    if (Application)
        Application->Dispatch([&] { event(sender); });
    else
        event(sender);
}
