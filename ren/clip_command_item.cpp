// "Команда для ffmpeg": the command that turns the last run's frames into a
// clip, on the clipboard and in a box; the user runs it.
#include "platform/application.h"
#include "renaming/clip_command.h"
#include "renaming/pattern.h"
#include "ren/ren.h"
#include "run/run_journal.h"
#include "renaming/wording.h"

#include <QByteArrayView>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// The ending the run's frames were given, when they share one; none when
// they differ, since one input pattern cannot name them all.
std::optional<std::string> FramesExtension(const RunPlan& plan)
{
    if (!plan.header.naming.keepExtension)
        return std::string();
    std::optional<std::string> shared;
    for (const PlannedEntry& entry : plan.entries) {
        if (entry.newName.empty())
            continue;
        const std::string suffix = ExtractSuffix(entry.oldName);
        if (shared && *shared != suffix)
            return std::nullopt;
        shared = suffix;
    }
    return shared.value_or(std::string());
}

}  // namespace

void TForm1::N4Click(TObject*)
{
    const std::string caption = Application->Title();
    const std::optional<RunPlan> plan = ReadLastRunPlan();
    if (!plan) {
        Application->MessageBox(Tr("Clip command", "Кадров нет: переименования не было или оно отменено."), caption,
                                MB_OK);
        return;
    }
    const std::optional<std::string> extension = FramesExtension(*plan);
    ClipCommand clip;
    if (!extension) {
        clip.refusal = Tr("Clip command", "У кадров разные расширения: одной командой их не собрать.");
    } else {
        const ClipFrames frames{plan->header.folder, plan->header.naming.pattern, plan->header.naming.firstNumber,
                                int64_t(plan->header.lastIndex) + 1, *extension};
        clip = FfmpegCommand(frames, Frmt->Text());
    }
    // The clipboard carries text: a name that is not UTF-8 would arrive as another name.
    if (clip.refusal.empty() && !QByteArrayView(clip.command.data(), qsizetype(clip.command.size())).isValidUtf8())
        clip = {{}, Tr("Clip command", "Имя папки или маска не в UTF-8: такую команду не передать текстом.")};
    if (!clip.refusal.empty()) {
        Application->MessageBox(Filled(Tr("Clip command", "Команду для ffmpeg не составить. %1"), {clip.refusal}),
                                caption, MB_OK);
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(clip.command));
    Application->MessageBox(Filled(Tr("Clip command", "Команда скопирована в буфер обмена:\n\n%1"), {clip.command}),
                            caption, MB_OK);
}
