#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "platform/look.h"
#include "ren/ren.h"
#include "renaming/rename_run.h"

#include <QApplication>
#include <unistd.h>

TApplication& SharedApplication()
{
    static TApplication* app = [] {
        QApplication::setStyle(QStringLiteral("Fusion"));
        InstallFontSubstitutes();
        return new TApplication();
    }();
    return *app;
}

Fixture::Fixture()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        oldCwd_ = cwd;
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    TApplication& app = SharedApplication();
    app.ResetForms();
    app.SetAnswerer([this](const BoxRequest& box) {
        boxes.push_back(box);
        return answer;
    });
    StopRequested = false;
    PickerShown = false;
    app.CreateForm(Form2);
    app.CreateForm(Form1);
}

Fixture::~Fixture()
{
    delete Form1;
    delete Form2;
    Form1 = nullptr;
    Form2 = nullptr;
    Application->SetAnswerer({});
    if (!oldCwd_.isEmpty() && chdir(oldCwd_.constData()) != 0) {
    }
}

std::vector<std::string> Fixture::ErrorReports() const
{
    std::vector<std::string> reports;
    for (const BoxRequest& box : boxes)
        if (box.kind == BoxRequest::ErrorReport)
            reports.push_back(box.text);
    return reports;
}
