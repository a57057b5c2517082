/*
 * Shows a dialog that encodes a folder's numbered frames into a clip and reports how that went.
 * OpenClipBox() makes the box; a change in its controls goes through Refresh(), and Build() starts
 * a ClipBuild, whose callbacks lead to Progressed() and Ended(), and from there to Tell(). The
 * pointer encoder_ is the shared state: while it is set a build is going, so closing the box means
 * stopping the build. The choices are kept in the job's options, where the next box finds them.
 */
#include "ren/clip_box.h"

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/look.h"
#include "ren/ren.h"
#include "ren/rename_run.h"
#include "renaming/wording.h"
#include "run/clip_build.h"
#include "run/job_owner.h"
#include "run/progress_pace.h"

#include <cstdio>
#include <QButtonGroup>
#include <cerrno>
#include <cmath>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Below 1 MiB the size is rounded up to whole units, so a single byte shows as 1. From there on it
// is rounded to the nearest tenth: 1572864 bytes make 15 tenths, shown as "1,5".
std::string SizeText(int64_t bytes)
{
    if (bytes < 1024 * 1024)
        return Filled(Tr("Clip", "%1 КБ"), {std::to_string((bytes + 1023) / 1024)});
    const int64_t tenths = (bytes * 10 + 512 * 1024) / (1024 * 1024);
    return Filled(Tr("Clip", "%1,%2 МБ"), {std::to_string(tenths / 10), std::to_string(tenths % 10)});
}

// Owns the controls and, as their Qt parent, the running build. The texts that depend on the
// controls are worked out again from them at each change, not kept in step one by one.
class ClipBox : public QDialog {
public:
    explicit ClipBox(NumberedFrames frames) : QDialog(Form1), frames_(std::move(frames))
    {
        setObjectName(QStringLiteral("ClipBox"));
        setWindowTitle(Text(Tr("Main window", "Собрать ролик")));
        setAccessibleName(windowTitle());
        // The box deletes itself once closed, so no code may use it after that.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::ApplicationModal);
        SetColors(this, clLime, Qt::black);

        // There must be at least one number: front() and back() of an empty list are undefined.
        const uint64_t first = frames_.numbers.front(), last = frames_.numbers.back();
        std::string about = Filled(Tr("Clip", "%1 с номерами от %2 до %3 в «%4»."),
                                   {CountOf(frames_.numbers.size(), Tr("Clip", "кадр|кадра|кадров")),
                                    std::to_string(first), std::to_string(last), frames_.folder});
        // Which count the clip follows: the frames' own numbers, or the
        // capture's that their names carried before a run.
        if (!frames_.captured.empty())
            about.append(" ").append(Filled(Tr("Clip", "Ролик идёт по номерам съёмки из прежних имён: от %1 до %2."),
                                            {std::to_string(frames_.captured.front()),
                                             std::to_string(frames_.captured.back())}));
        if (frames_.Missing())
            about.append(" ").append(Filled(Tr("Clip", "Пропущено номеров: %1."), {std::to_string(frames_.Missing())}));
        about_ = Label(about);

        output_ = new QLineEdit(this);
        output_->setReadOnly(true);
        // Starts as a copy of the main window's rate; a change made here is not written back
        // there.
        rate_ = new QLineEdit(QString::fromStdString(Form1->Frmt->Text()), this);
        SetFramedColors(output_, clLime, Qt::black);
        SetFramedColors(rate_, clLime, Qt::black);

        sharing_ = Radio(Tr("Clip", "Для показа: H.264 в MP4"));
        editing_ = Radio(Tr("Clip", "Для монтажа: без потерь, FFV1 в MKV"));
        // The group gives one signal for both radio buttons. It fires for the button switched off
        // and for the one switched on, so a single change of kind runs Refresh() twice.
        auto* kinds = new QButtonGroup(this);
        kinds->addButton(sharing_);
        kinds->addButton(editing_);
        (TheJob().Options().clip.kind == ClipKind::Sharing ? sharing_ : editing_)->setChecked(true);

        hold_ = new QCheckBox(Text(Tr("Clip", "Держать предыдущий кадр")), this);
        hold_->setChecked(TheJob().Options().clip.holdHoles);
        hold_->setAccessibleDescription(
            Text(Tr("Clip", "Каждый пропущенный номер показывает кадр перед ним: ролик длиной по номерам")));
        SetFramedColors(hold_, clLime, Qt::black);
        // Hidden when no number is missing, but its check mark still counts in Choice().
        hold_->setVisible(frames_.Missing() != 0);
        fit_ = new QCheckBox(Text(Tr("Clip", "Кадр другого размера вписать в размер первого")), this);
        fit_->setChecked(TheJob().Options().clip.fitSizes);
        fit_->setAccessibleDescription(
            Text(Tr("Clip", "С сохранением пропорций; без этого такой кадр останавливает сборку")));
        SetFramedColors(fit_, clLime, Qt::black);
        shorter_ = Label({});
        note_ = Label({});
        note_->setObjectName(QStringLiteral("Note"));

        build_ = Button(Tr("Clip", "Собрать"));
        build_->setDefault(true);
        cancel_ = Button(Tr("Clip", "Отмена"));

        auto* form = new QFormLayout;
        form->addRow(Label(Tr("Clip", "Файл:"), output_), output_);
        form->addRow(Label("Framerate", rate_), rate_);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(build_);
        buttons->addWidget(cancel_);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(about_);
        layout->addLayout(form);
        layout->addWidget(sharing_);
        layout->addWidget(editing_);
        layout->addWidget(hold_);
        layout->addWidget(fit_);
        layout->addWidget(shorter_);
        layout->addWidget(note_);
        layout->addLayout(buttons);
        resize(420, sizeHint().height());

        // Connected only now, when all the widgets exist and have their first values: Refresh()
        // touches most of them, and setting the check marks above would have called it too early.
        // The call below fills in the texts for the first time.
        const auto refresh = [this] { Application->Dispatch([this] { Refresh(); }); };
        connect(kinds, &QButtonGroup::buttonToggled, this, refresh);
        connect(hold_, &QCheckBox::toggled, this, refresh);
        connect(fit_, &QCheckBox::toggled, this, refresh);
        connect(rate_, &QLineEdit::textChanged, this, refresh);
        connect(build_, &QPushButton::clicked, this, [this] { Application->Dispatch([this] { Build(); }); });
        connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
        Refresh();
        rate_->setFocus();
    }

    // Esc, "Отмена" and the window's close stop an encode that is going, and
    // close the box otherwise.
    void reject() override
    {
        // Stopping leaves the box open; it is Ended() that clears encoder_, after which the same
        // button or key closes the box.
        Application->Dispatch([this] {
            if (encoder_)
                encoder_->Stop();
            else
                QDialog::reject();
        });
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The window's close button comes here without passing through reject(). Ignoring the
        // event keeps the box alive until the build reports its end, since the build is its child
        // and would be deleted with it.
        if (encoder_) {
            encoder_->Stop();
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }

private:
    // A label with a buddy names a field and stays on one line; one without wraps. Plain text is
    // set because folder names and messages are shown here, and Qt would otherwise take something
    // that looks like markup for rich text.
    QLabel* Label(const std::string& text, QWidget* buddy = nullptr)
    {
        auto* label = new QLabel(Text(text), this);
        label->setWordWrap(!buddy);
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(buddy);
        SetColors(label, clLime, Qt::black);
        return label;
    }
    QRadioButton* Radio(const std::string& caption)
    {
        auto* radio = new QRadioButton(Text(caption), this);
        SetFramedColors(radio, clLime, Qt::black);
        return radio;
    }
    QPushButton* Button(const std::string& caption)
    {
        auto* button = new QPushButton(Text(caption), this);
        button->setAutoDefault(true);
        SetButtonTextColor(button, Qt::black);
        return button;
    }

    // Both Refresh() and Build() read the controls through this, so the texts on show and the
    // build follow the same choice.
    ClipChoice Choice() const
    {
        return {sharing_->isChecked() ? ClipKind::Sharing : ClipKind::Editing, hold_->isChecked(),
                fit_->isChecked()};
    }

    // Sets the file name, the hint, the note and the build button from the controls. It overwrites
    // note_ and the default button, so a caller with a message of its own must set it afterwards.
    void Refresh()
    {
        const ClipChoice choice = Choice();
        // For show only: the build is not handed this name, and the closing message takes the name
        // from the outcome.
        output_->setText(Text(FreeClipName(frames_.folder, ClipExtension(choice.kind))));
        const FrameRateReading rate = ReadFrameRate(rate_->text().toStdString());
        // The hint about a shorter clip needs a readable rate to count with, and makes sense only
        // while missing numbers are not held.
        shorter_->setText(rate.rate && !choice.holdHoles ? Text(ShorterWithoutHolding(frames_, *rate.rate))
                                                         : QString());
        shorter_->setVisible(!shorter_->text().isEmpty());
        note_->setText(rate.rate ? QString() : Text(rate.refusal));
        build_->setEnabled(rate.rate.has_value());
        // A change asks for a new build: Enter builds again.
        build_->setDefault(true);
    }

    void Build()
    {
        const FrameRateReading rate = ReadFrameRate(rate_->text().toStdString());
        // Nothing starts without a readable rate, during a run, or while another build is going; a
        // second build would overwrite encoder_ and lose the first.
        if (!rate.rate || RunGoing() || encoder_)
            return;
        const ClipChoice choice = Choice();
        // Stored before the build starts, so the next box opens with this choice even if the build
        // fails or is stopped.
        TheJob().Options().clip = choice;
        // Progressed() divides by this, so it must not be 0.
        const uint64_t total = FramesInClip(frames_, choice.holdHoles);

        ProgressPace pace(ProgressPace::Clock::now());
        const FrameRate chosenRate = *rate.rate;
        // The callbacks run after Build() has returned, so they hold copies of its locals. The
        // progress callback is mutable because its copy of the pace has to remember, from one call
        // to the next, when something was last said.
        encoder_ = new ClipBuild(
            frames_, chosenRate, choice,
            [this, total, pace](uint64_t done) mutable {
                Application->Dispatch([&] { Progressed(done, total, pace); });
            },
            [this, total, chosenRate](const ClipOutcome& outcome) {
                // Told once ffmpeg's own signal has returned: the end may open a box.
                QTimer::singleShot(0, this, [this, outcome, total, chosenRate] {
                    // Works on a copy of the outcome, as the callback that lent the reference has
                    // returned by now. The timer is tied to the box, so nothing runs if the box is
                    // gone first.
                    Application->Dispatch([&] { Ended(outcome, total, chosenRate); });
                });
            },
            this);
        // A stop asked for while the window locks is heard by the build. The
        // start is said once the focus has moved to the stop, which a reader
        // says first.
        Busy(true);
        Announce(this, Text(Filled(Tr("Clip", "Собираю ролик: %1"),
                                   {CountOf(size_t(total), Tr("Clip", "кадр|кадра|кадров"))})));
        // Last, so that a callback arriving at once finds encoder_ set and the window locked.
        encoder_->Start();
    }

    void Progressed(uint64_t done, uint64_t total, ProgressPace& pace)
    {
        // The exit button ends the build as it ends a run.
        if (TheJob().StopRequested())
            encoder_->Stop();
        // Capped at the total and rounded down: 199 of 200 shows 99, and 210 of 200 shows 100.
        Form1->Gauge1->SetProgress(int(std::min(done, total) * 100 / total));
        // The gauge moves at each report, but speech waits for the pace, or a screen reader would
        // talk without a break.
        if (pace.Due(ProgressPace::Clock::now()))
            Announce(this, Text(Filled(Tr("Run", "Сделано %1 из %2"), {std::to_string(done), std::to_string(total)})));
    }

    void Ended(const ClipOutcome& outcome, uint64_t total, const FrameRate& rate)
    {
        // The build is done with once its own handler has returned.
        encoder_->deleteLater();
        // Cleared before anything below: while it is set, Build() refuses to start and
        // closeEvent() ignores the close() that Tell() makes after a success.
        encoder_ = nullptr;
        Busy(false);
        // When the exit button ended the build, no message follows; the window has already been
        // unlocked above.
        if (TheJob().StopRequested())
            return;
        Tell(outcome, total, rate);
    }

    // The one place where a build holds the window as a run does, and frees it.
    void Busy(bool on)
    {
        // Build() locks and Ended() unlocks, undoing the two steps in reverse order. A path that
        // locked without reaching Ended() would leave the inputs disabled.
        if (on) {
            SetEncoding(true);
            LockInputs();
        } else {
            UnlockInputs();
            SetEncoding(false);
        }
    }

    void SetEncoding(bool on)
    {
        // Comes before the focus is moved below, because a disabled widget can't take the focus:
        // when a build ends, the rate field has to be enabled first.
        for (QWidget* input : std::initializer_list<QWidget*>{rate_, sharing_, editing_, hold_, fit_, build_})
            input->setEnabled(!on);
        // Only the caption changes; the click still goes to reject(), which looks at encoder_ to
        // choose between stopping and closing.
        cancel_->setText(Text(on ? Tr("Clip", "Остановить") : Tr("Clip", "Отмена")));
        // Locking moves the focus to the stop; after, it goes back where the build began.
        (on ? static_cast<QWidget*>(cancel_) : rate_)->setFocus();
        note_->setText(on ? Text(Tr("Clip", "Ролик собирается; Esc остановит.")) : QString());
    }

    // The clip as ffprobe read it back; where it is not what was planned,
    // how it differs and which frames ffmpeg could not read.
    std::string BuiltText(const ClipOutcome& outcome, uint64_t total, const FrameRate& rate) const
    {
        // A negative count or length means that none was read back. The planned value is then
        // shown, and the missing one doesn't count as a difference.
        const uint64_t frames = outcome.framesWritten >= 0 ? uint64_t(outcome.framesWritten) : total;
        const std::string length = outcome.seconds >= 0 ? SecondsText(outcome.seconds) : ClipLength(total, rate);
        std::string said = Filled(Tr("Clip", "Ролик собран: «%1», %2, %3, %4."),
                                  {outcome.name, CountOf(size_t(frames), Tr("Clip", "кадр|кадра|кадров")), length,
                                   SizeText(outcome.bytes)});
        const std::string planned = ClipLength(total, rate);
        // A container keeps times to its own step: a length within half a
        // frame of the plan is the plan's.
        const double perSecond = double(rate.whole) + double(rate.fraction) / double(rate.denominator);
        // At 25 frames a second, 100 frames are planned as 4 s with 0.02 s of leeway: 4.015 s
        // passes, while 4.04 s has the plan named as well.
        const bool longAsPlanned =
            outcome.seconds < 0 || std::abs(outcome.seconds - double(total) / perSecond) <= 0.5 / perSecond;
        if (frames != total || !longAsPlanned)
            said.append(" ").append(Filled(Tr("Clip", "Ожидалось: %1, %2."),
                                           {CountOf(size_t(total), Tr("Clip", "кадр|кадра|кадров")), planned}));
        // Unread frames are named in preference to the general remark about errors; Tell() hands
        // the errors to the message box as details in both cases.
        if (!outcome.unread.empty()) {
            constexpr size_t kNamed = 5;
            std::string names;
            for (size_t i = 0; i < outcome.unread.size() && i < kNamed; ++i)
                names += (i ? ", «" : "«") + outcome.unread[i] + "»";
            // With 7 unread frames, five are named and the text ends with the number 2 for the
            // rest.
            if (outcome.unread.size() > kNamed)
                names += Filled(Tr("Clip", " и ещё %1"), {std::to_string(outcome.unread.size() - kNamed)});
            said.append(" ").append(Filled(Tr("Clip", "ffmpeg не прочёл кадры: %1."), {names}));
        } else if (!outcome.errors.empty()) {
            said.append(" ").append(Tr("Clip", "ffmpeg сообщил об ошибках, они в подробностях."));
        }
        return said;
    }

    static std::string SecondsText(double seconds)
    {
        // Rounded to milliseconds before it is split, so that a carry reaches the minutes: 59.9996
        // s becomes 60000 ms and shows as "1:00.000", not as 59 seconds with 1000 ms. The value
        // must not be negative, since the cast to unsigned would make it huge.
        const uint64_t ms = uint64_t(std::llround(seconds * 1000));
        const unsigned long long s = ms / 1000, m = s / 60, h = m / 60;
        // Formatted in place: the Release build's warnings take a string
        // joined to a literal for an overlapping copy.
        char text[64];
        if (h)
            std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu", h, m % 60, s % 60, ms % 1000ULL);
        else
            std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", m, s % 60, ms % 1000ULL);
        return text;
    }

    // A finished clip closes the box and is told in a message box. After any other end the box
    // stays open with the reason in its note, ready for another try.
    void Tell(const ClipOutcome& outcome, uint64_t total, const FrameRate& rate)
    {
        const std::string caption = Application->Title();
        std::string said;
        switch (outcome.what) {
        case ClipOutcome::Built:
            said = BuiltText(outcome, total, rate);
            // Ended() has cleared encoder_ by now, so the close is accepted. The box is then due
            // for deletion, so what follows uses only the local texts and the outcome.
            close();
            // The box that tells it is read with its text: the end is said once.
            Application->MessageBox(said, caption, MB_OK, {}, {}, outcome.errors);
            // Returns rather than breaks, because the lines after the switch work on the widgets
            // of a box that is now closed.
            return;
        case ClipOutcome::Stopped:
            said = Tr("Clip", "Сборка остановлена, ролика нет; кадры не тронуты.");
            break;
        case ClipOutcome::NoEncoder:
            said = Tr("Clip", "Не найден ffmpeg. Установите его: sudo apt install ffmpeg");
            break;
        case ClipOutcome::Failed:
            said = Tr("Clip", "ffmpeg не собрал ролик; кадры не тронуты. Что он сказал, в подробностях.");
            break;
        case ClipOutcome::NotWritten:
            // A full disk gets words of its own; for other errors the outcome's own reason is put
            // in.
            said = outcome.error == ENOSPC
                       ? Filled(Tr("Clip", "Ролик не записать в «%1»: на диске нет места."), {frames_.folder})
                       : Filled(Tr("Clip", "Ролик не записать в «%1»: %2"), {frames_.folder, outcome.why});
            break;
        case ClipOutcome::Refused:
            said = outcome.why;
            break;
        }
        // A stop is told in words; an end with a box is read with the box.
        if (outcome.what == ClipOutcome::Stopped)
            Announce(this, Text(said));
        if (outcome.what != ClipOutcome::Stopped)
            Application->MessageBox(said, caption, MB_OK, {}, {},
                                    outcome.what == ClipOutcome::Failed ? outcome.why : std::string());
        // Must come before the two steps below: it empties or replaces the note and makes the
        // build button the default again. It also looks for a free file name once more.
        Refresh();
        note_->setText(Text(said));
        // After a build, Enter closes the box rather than build the same again.
        if (outcome.what != ClipOutcome::Stopped)
            cancel_->setDefault(true);
    }

    NumberedFrames frames_;
    QLabel *about_, *shorter_, *note_;
    QLineEdit *output_, *rate_;
    QRadioButton *sharing_, *editing_;
    QCheckBox *hold_, *fit_;
    QPushButton *build_, *cancel_;
    ClipBuild* encoder_ = nullptr;  // the build going on, if one is
};

}  // namespace

// Returns the open box, or nullptr when a run is going or the frames can't make a clip; in the
// second case the user has been told why. The box deletes itself on closing, so the caller must
// not delete it or rely on the pointer for long.
QDialog* OpenClipBox(const NumberedFramesReading& frames)
{
    if (RunGoing())
        return nullptr;
    if (!frames.frames) {
        Application->MessageBox(Filled(Tr("Clip", "Ролик не собрать. %1"), {frames.refusal}), Application->Title(),
                                MB_OK);
        return nullptr;
    }
    auto* box = new ClipBox(*frames.frames);
    // Beneath the main window, where the picker slides out: the gauge that
    // shows the build's progress stays in view.
    const QRect main = Form1->frameGeometry();
    // QRect's bottom() is the last row inside the frame, hence the 1: a frame 300 high with its
    // top at 100 ends at 399, and the box is proposed at 400. FitOnScreen() settles the final
    // place.
    box->move(TForm::FitOnScreen(QRect(QPoint(main.left(), main.bottom() + 1), box->size())));
    // Shown without waiting for an answer: the function returns while the box is still open, and
    // the box's own handlers do the rest.
    box->show();
    box->activateWindow();
    return box;
}
