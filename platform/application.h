#pragma once
// The application object: creates the forms, runs the message loop, serves the
// queue from inside a handler, shows modal boxes and the default error report,
// and is the one dispatch point through which every event handler runs.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMessageBox;
class QObject;
class TForm;

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Answers of a modal box.
enum { IDOK = 1, IDCANCEL = 2 };
// Buttons of a modal box; with MB_DEFBUTTON2, Cancel is the default (Enter
// answers it), for a question whose safe answer is no.
enum { MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_DEFBUTTON2 = 0x100 };

// What a modal box asks; handed to an installed answerer in place of a real box.
struct BoxRequest {
    enum Kind { Question, ErrorReport } kind;
    std::string caption;
    std::string text;
    std::string details;  // what the box shows on request, such as a tool's own error lines
};

class TApplication {
public:
    TApplication();
    ~TApplication();

    // Creates a form: sets the reference before the creation handler runs, and
    // the first form created becomes the main form.
    template <class F>
    void CreateForm(F*& reference)
    {
        reference = new F();
        AdoptForm(reference);
    }

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form, then dispatches events until Terminate.
    void Run();
    // Handles every pending event, then returns. Inside a PacedLoop it is paced
    // to cost little more than nothing: posted events are handled every call;
    // input and the other window-system events, timers and sockets whenever half
    // a millisecond has passed since they were last looked at; and windows
    // repaint no more often than a display refreshes (the repaint that is held
    // back follows when its time comes, also once the handler has returned).
    void ProcessMessages();
    // Marks a loop that serves the queue once per item of a long batch, where a
    // repaint per item would cost far more than the item's own work. Loops that
    // are meant to be watched step by step, such as animations, serve the queue
    // unpaced so that every step is painted.
    class PacedLoop {
    public:
        PacedLoop();
        ~PacedLoop();
        PacedLoop(const PacedLoop&) = delete;
        PacedLoop& operator=(const PacedLoop&) = delete;
    };

    // Ends the message loop once control is back in it, after the running
    // handlers have returned; boxes they show meanwhile still wait for an answer.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // A modal box with the given buttons and no icon; returns IDOK or IDCANCEL.
    // What OK and Cancel do, when given, is what a screen reader says of them;
    // details, when given, show under a button of their own.
    int MessageBox(const std::string& text, const std::string& caption, int buttons, const std::string& okDoes = {},
                   const std::string& cancelDoes = {}, const std::string& details = {});
    // The window every box belongs to: boxes open over it, stay above it and
    // have no task-bar entry of their own. Until it shows, a box belongs to
    // whatever window is active.
    void SetBoxOwner(QWidget* window) { boxOwner_ = window; }

    // The default error report: error icon, OK, the title as caption, the message
    // with a full stop appended when it has none.
    void ShowException(const std::string& message);

    // Runs a handler; an escaping error is shown by the default error report and
    // the program goes on. Nothing ever escapes into Qt's event loop.
    void Dispatch(const std::function<void()>& handler);

    std::string Title() const { return "Moraven"; }

    // Tests answer boxes here instead of a person; each box is recorded.
    using Answerer = std::function<int(const BoxRequest&)>;
    void SetAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }

    // The system asks whether it may end the session: the forms' close queries
    // run in turn, up to the first that refuses; false when one refuses. The
    // session's end itself is never held up by the answer: a close query can
    // tell it is asked on the way out of the session (SessionEnding) and keep
    // what it can without asking the user.
    bool QueryEndSession();
    bool SessionEnding() const { return sessionEnding_; }

    // Forgets the forms, so a test can create a fresh pair.
    void ResetForms();

private:
    void AdoptForm(TForm* form);
    QWidget* BoxOwner() const;
    static int RunBox(QMessageBox& box);

    class Pacing;
    std::unique_ptr<Pacing> pacing_;

    std::vector<TForm*> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool sessionEnding_ = false;
    bool running_ = false;
    int dispatchDepth_ = 0;
    Answerer answerer_;
    QPointer<QWidget> boxOwner_;
};

extern TApplication* Application;

// Runs an event handler through the dispatch point; does nothing when unset.
void Fire(const TNotifyEvent& event, TObject* sender);
