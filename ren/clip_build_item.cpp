// "Собрать ролик" in the job list's menu: the last run's frames, as
// "Команда для ffmpeg" takes them, built into a clip by the box.
#include "platform/application.h"
#include "ren/clip_box.h"
#include "ren/ren.h"
#include "renaming/wording.h"
#include "run/run_journal.h"

void TForm1::N5Click(TObject*)
{
    const std::optional<RunPlan> plan = ReadLastRunPlan();
    if (!plan) {
        OpenClipBox({std::nullopt, Tr("Clip command", "Кадров нет: переименования не было или оно отменено.")});
        return;
    }
    // Frames of the run that are no longer under their new names (taken back,
    // moved, never made) are holes like any other.
    OpenClipBox(FramesOfRun(*plan, [](const std::string& path) { return StampOf(path).has_value(); }));
}
