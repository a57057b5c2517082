#include "ren/preview.h"

#include "engine/folder_names.h"
#include "engine/name_arena.h"
#include "platform/look.h"
#include "ren/clip_box.h"
#include "ren/findings_text.h"
#include "run/job_owner.h"
#include "ren/ren.h"
#include "ren/rename_run.h"
#include "ren/run_risks.h"
#include "renaming/pattern.h"
#include "renaming/wording.h"
#include "Unit2/Unit2.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// How many holes, names and places a summary line names before "…".
constexpr size_t kShown = 5;

QString Shown(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The run as it would go now: the job, and its entries as the findings take them.
struct RunInputs {
    Job job;
    std::vector<std::string_view> entries;  // the job list's bytes, valid while it is unchanged
    std::optional<std::string> refusal;      // why the run would not start or would stop at once
};

RunInputs ReadRunInputs()
{
    RunInputs in;
    in.job = TheJob().Current();
    in.entries = in.job.entries.Views();
    const std::string firstLabel = Tr("Main window", "Первое значение:");
    switch (in.job.Refusal()) {
    case JobRefusal::NoPlaces:
        in.refusal = Tr("Preview", "В маске нет ни одного #: переименование не начнётся.");
        break;
    case JobRefusal::FirstNotDigits:
        in.refusal = Filled(Tr("Preview", "«%1» не число: переименование не начнётся."), {firstLabel});
        break;
    case JobRefusal::FolderGone:
        in.refusal = Filled(Tr("Run", "Папки «%1» больше нет: файлы списка переименовать нельзя."),
                            {in.job.folder ? in.job.folder->OpenedAs() : std::string()});
        break;
    case JobRefusal::EmptyList:
    case JobRefusal::None:
        if (in.job.FirstNumberTooLarge())
            in.refusal = Filled(
                Tr("Preview", "«%1» больше 2147483647: переименование остановится на первом же файле."), {firstLabel});
        break;
    }
    return in;
}

// Rows are named only as they come into view: a million entries cost nothing
// until scrolled to.
class PreviewModel : public QAbstractTableModel {
public:
    void Show(const RunInputs* in)
    {
        beginResetModel();
        in_ = in;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !in_ ? 0 : int(in_->entries.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QString::fromStdString(section == 0 ? Tr("Preview", "Файл") : Tr("Preview", "Новое имя"));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !in_)
            return {};
        const std::string_view entry = in_->entries[size_t(index.row())];
        if (index.column() == 0)
            return Shown(entry);
        if (in_->refusal)
            return QString();
        const std::optional<std::string> name =
            NewName(in_->job.naming, index.row(), int32_t(in_->entries.size()) - 1, entry);
        return name ? Shown(*name) : QString::fromStdString(Tr("Preview", "— нет имени"));
    }

private:
    const RunInputs* in_ = nullptr;
};

std::string NamesAt(const std::vector<std::string_view>& entries, const Finding<size_t>& found,
                    const NamingOptions* naming)
{
    std::string names;
    for (size_t index : found.at) {
        if (!names.empty())
            names += ", ";
        names += naming ? NewName(*naming, int32_t(index), int32_t(entries.size()) - 1, entries[index]).value_or("")
                        : std::string(entries[index]);
    }
    return found.count > found.at.size() ? names + ", …" : names;
}

std::string HolesText(const Holes& holes)
{
    if (holes.count == 0)
        return Tr("Preview", "Пропусков в номерах нет.");
    std::string ranges;
    for (const NumberRange& r : holes.at) {
        if (!ranges.empty())
            ranges += ", ";
        ranges += std::to_string(r.first);
        if (r.last != r.first)
            ranges += "–" + std::to_string(r.last);
    }
    if (holes.count > holes.at.size())
        ranges += Filled(Tr("Preview", " и ещё %1"), {std::to_string(holes.count - holes.at.size())});
    return Filled(Tr("Preview", "Пропуски в номерах: %1; не хватает %2. Команда для ffmpeg оборвёт ролик на первом пропуске; «Собрать ролик» держит на месте пропуска кадр перед ним."),
                  {ranges, CountOf(size_t(holes.missing), Tr("Preview", "номера|номеров|номеров"))});
}

std::string Summary(const RunInputs& in, const ListFindings& found)
{
    std::vector<std::string> lines;
    lines.push_back(Filled(Tr("Preview", "В списке %1."), {CountOf(found.files, Tr("Preview", "файл|файла|файлов"))}));
    lines.push_back(HolesText(found.holes));
    lines.push_back(found.disorder.count ? DisorderText(in.entries, found.disorder)
                                         : Tr("Preview", "Номера идут по порядку."));
    if (in.refusal) {
        lines.push_back(*in.refusal);
    } else {
        if (found.overflow.count)
            lines.push_back(OverflowText(in.job.naming, found.overflow));
        if (found.existing.count) {
            const std::string count =
                CountOf(found.existing.count, Tr("Preview", "новое имя|новых имени|новых имён"));
            const std::string names = NamesAt(in.entries, found.existing, &in.job.naming);
            std::string line;
            if (!in.job.shape.copying)
                line = Tr("Preview", "Уже есть в папке: %1 (%2); переименование их не тронет и скажет об ошибке.");
            else if (in.job.mayReplace)
                line = Tr("Preview", "Уже есть в папке: %1 (%2); копия заменит эти файлы.");
            else
                line = Tr("Preview", "Уже есть в папке: %1 (%2); копирование их не тронет и скажет об ошибке.");
            lines.push_back(Filled(line, {count, names}));
        }
        if (found.lostExtensions.count)
            lines.push_back(Filled(Tr("Preview", "Новые имена без расширений: у %1 (%2) расширение пропадёт, и "
                                                 "программы перестанут узнавать в них картинки. Чтобы сохранить его, "
                                                 "отметьте «Хранить расширения»."),
                                   {CountOf(found.lostExtensions.count, Tr("Preview", "записи|записей|записей")),
                                    NamesAt(in.entries, found.lostExtensions, nullptr)}));
        if (found.outOfRange.count)
            lines.push_back(Filled(Tr("Preview", "Номера больше 2147483647: %1 (%2) имени не получат."),
                                   {CountOf(found.outOfRange.count, Tr("Preview", "запись|записи|записей")),
                                    NamesAt(in.entries, found.outOfRange, nullptr)}));
    }
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

class PreviewDialog : public QDialog {
public:
    PreviewDialog() : QDialog(Form1)
    {
        setObjectName(QStringLiteral("Preview"));
        setWindowTitle(QString::fromStdString(Tr("Main window", "Предпросмотр")));
        setAccessibleName(windowTitle());
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::ApplicationModal);
        SetColors(this, clLime, Qt::black);

        summary_ = new QLabel(this);
        summary_->setWordWrap(true);
        summary_->setTextFormat(Qt::PlainText);
        // Read out by its own text, as the dialog opens.
        summary_->setObjectName(QStringLiteral("Summary"));
        SetColors(summary_, clLime, Qt::black);

        table_ = new QTableView(this);
        table_->setModel(&model_);
        table_->setAccessibleName(QString::fromStdString(Tr("Preview", "Файлы и новые имена")));
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setWordWrap(false);
        table_->setTabKeyNavigation(false);
        table_->verticalHeader()->hide();
        // Fixed rows and stretched columns: nothing asks every row its size.
        table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        SetFramedColors(table_, clLime, Qt::black);

        natural_ = Button(Tr("Picker", "Числа по значению"));
        natural_->setAccessibleDescription(
            QString::fromStdString(Tr("Preview", "Упорядочить списки по значению чисел в именах")));
        run_ = Button(Tr("Main window", "Переименовать"));
        run_->setDefault(true);
        clip_ = Button(Tr("Main window", "Собрать ролик"));
        clip_->setAccessibleDescription(
            QString::fromStdString(Tr("Preview", "Собрать ролик из файлов списка, уже пронумерованных на месте")));
        close_ = Button(Tr("Preview", "Закрыть"));

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(natural_);
        buttons->addStretch();
        buttons->addWidget(clip_);
        buttons->addWidget(run_);
        buttons->addWidget(close_);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(summary_);
        layout->addWidget(table_, 1);
        layout->addLayout(buttons);
        setTabOrder(table_, natural_);
        setTabOrder(natural_, clip_);
        setTabOrder(clip_, run_);
        setTabOrder(run_, close_);
        table_->setFocus();

        connect(natural_, &QPushButton::clicked, this, [this] { Application->Dispatch([this] { OrderByValue(); }); });
        connect(run_, &QPushButton::clicked, this, [this] {
            Application->Dispatch([this] {
                close();
                RenameFromPreview();
            });
        });
        connect(clip_, &QPushButton::clicked, this, [this] {
            Application->Dispatch([this] {
                close();
                ClipFromList();
            });
        });
        connect(close_, &QPushButton::clicked, this, [this] { Application->Dispatch([this] { close(); }); });
        Refresh();
    }

    // Its size, or less where the work area is smaller, centred over the main
    // window and inside the work area with the window manager's frame, so
    // that its buttons show on a small screen under a panel. The frame is
    // known only once the window manager has put it on; until then room is
    // kept for a large one, so that the window need not move again once it
    // shows: moving a framed window is the window manager's to interpret.
    void FitWorkArea()
    {
        const QRect area = WorkArea();
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        fittedFor_ = frame;
        const QMargins room = frame.isNull() ? kFrameRoom : frame;
        resize(kWanted.boundedTo(area.size().shrunkBy(room)).expandedTo(minimumSizeHint()));
        QRect outer(QPoint(), size().grownBy(room));
        outer.moveCenter(Form1->frameGeometry().center());
        move(TForm::FitOnScreen(outer, TForm::KeepInView::Bottom));
    }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QDialog::moveEvent(event);
        // Once, as the frame comes: a frame larger than the room kept for it
        // is fitted again; a window the user drags later stays where it goes.
        if (!isVisible() || !windowHandle() || windowHandle()->frameMargins() == fittedFor_)
            return;
        fittedFor_ = windowHandle()->frameMargins();
        if (!WorkArea().contains(frameGeometry()))
            FitWorkArea();
    }

private:
    static constexpr QSize kWanted{560, 440};
    static constexpr QMargins kFrameRoom{8, 40, 8, 8};

    static QRect WorkArea()
    {
        const QScreen* screen = Form1->screen() ? Form1->screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kWanted);
    }

    QPushButton* Button(const std::string& caption)
    {
        // A focused button takes Enter itself; elsewhere Enter runs, as on
        // the main window.
        auto* button = new QPushButton(QString::fromStdString(caption), this);
        button->setAutoDefault(true);
        SetButtonTextColor(button, Qt::black);
        return button;
    }

    void Refresh()
    {
        // The model lets go of the old entries before they are read anew.
        model_.Show(nullptr);
        in_ = ReadRunInputs();
        // Taken names are looked for where the run works: the job list's
        // folder, whatever folder the picker shows. Only names the run could
        // give are kept.
        NameArena names;
        if (const std::optional<std::string> folder = in_.job.folder ? in_.job.folder->Path() : std::nullopt)
            ReadFolderNames(*folder, [&](std::string_view name) {
                if (MayBeNewName(name, in_.job.naming))
                    names.Add(name);
            });
        NameIndex folder(names.Count());
        names.ForEach([&](uint32_t, std::string_view name) { folder.Insert(name); });
        const ListFindings found = FindAll(in_.entries, in_.job.naming, in_.job.shape, folder, kShown);
        summary_->setText(Shown(Summary(in_, found)));
        natural_->setEnabled(found.disorder.count != 0);
        model_.Show(&in_);
        // The first row is the table's current one, so that the focus landing
        // on the table reads a file and its new name, not the table alone.
        if (model_.rowCount({}) > 0)
            table_->selectionModel()->setCurrentIndex(model_.index(0, 0), QItemSelectionModel::NoUpdate);
    }

    // Both lists by value, the job list sorted: the one click the disorder line offers.
    void OrderByValue()
    {
        Form2->SetNaturalOrder(true);
        Form1->c5->SetChecked(true);
        Refresh();
        table_->setFocus();
    }

    // The list's entries as they stand, numbered in place already.
    void ClipFromList()
    {
        const std::optional<std::string> folder = in_.job.folder ? in_.job.folder->Path() : std::nullopt;
        if (!folder) {
            OpenClipBox({std::nullopt, Tr("Clip", "Кадров нет: ни одного файла с номером.")});
            return;
        }
        OpenClipBox(FramesInPlace(*folder, in_.entries));
    }

    QLabel* summary_;
    QTableView* table_;
    QPushButton *natural_, *clip_, *run_, *close_;
    PreviewModel model_;
    RunInputs in_;
    QMargins fittedFor_;
};

}  // namespace

QDialog* OpenPreview()
{
    if (RunGoing())
        return nullptr;
    auto* dialog = new PreviewDialog;
    dialog->FitWorkArea();
    dialog->show();
    dialog->activateWindow();
    return dialog;
}

void TForm1::N2Click(TObject*)
{
    OpenPreview();
}
