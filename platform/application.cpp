#include "platform/application.h"

#include "platform/errors.h"
#include "platform/form.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

TApplication* Application = nullptr;

TApplication::TApplication()
{
    Application = this;
    // Windows that close are hidden; only the main form's close or Terminate ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Logging off asks every form's close query; a refusal asks the session to wait.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [this](QSessionManager& manager) {
        if (!QueryEndSession() && manager.allowsInteraction())
            manager.cancel();
    });
}

bool TApplication::QueryEndSession()
{
    bool allowed = true;
    for (TForm* form : forms_)
        allowed = form->CloseQuery() && allowed;
    return allowed;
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

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (running_)
        QCoreApplication::exit(0);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int buttons)
{
    if (answerer_)
        return answerer_({BoxRequest::Question, caption, text});
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    buttons == MB_OKCANCEL ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setEscapeButton(buttons == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

void TApplication::ShowException(const std::string& message)
{
    std::string text = message;
    if (text.empty() || text.back() != '.')
        text += '.';
    if (answerer_) {
        answerer_({BoxRequest::ErrorReport, Title(), text});
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()), QString::fromStdString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void TApplication::Dispatch(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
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
