#include "platform/filecontrols.h"

#include <QKeyEvent>

#include "engine/drives.h"

#include "engine/errors.h"
#include "engine/posix_util.h"
#include "engine/text_case.h"
#include "platform/accessibility.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One pass over a directory, sorting its entries into files and
// subdirectories. A link counts as what it points to; a dangling link is a
// file, since it can be renamed like one. Either list may be left out.
void ReadDirectory(const std::string& dir, NameArena* files, std::vector<std::string>* subdirs)
{
    const UniqueDir d(opendir(dir.c_str()));
    if (!d.get())
        RaiseInOutError(dir, errno);
    const int fd = dirfd(d.get());
    errno = 0;
    while (const dirent* e = readdir(d.get())) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir && subdirs)
            subdirs->emplace_back(name);
        else if (!isDir && files)
            files->Add(name);
        errno = 0;
    }
    if (errno != 0)
        RaiseInOutError(dir, errno);
}

// Entering a drive means its root can be opened.
void EnterDrive(char letter)
{
    TDriveInfo drive;
    if (!FindDrive(letter, drive))
        RaiseInOutError(std::string(1, LowerAscii(letter)) + ":", ENODEV);
    const int fd = open(drive.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseInOutError(drive.root, errno);
    close(fd);
}

QString DriveText(const TDriveInfo& d)
{
    QString text = QString(QChar::fromLatin1(d.letter)) + QLatin1Char(':');
    if (d.label.empty())
        return text;
    if (d.type == TDriveType::Network)
        return text + QLatin1Char(' ') + QString::fromUtf8(d.label);
    return text + QStringLiteral(" [") + QString::fromUtf8(d.label) + QLatin1Char(']');
}

QStyle::StandardPixmap DrivePicture(TDriveType type)
{
    switch (type) {
    case TDriveType::Removable: return QStyle::SP_DriveFDIcon;
    case TDriveType::CDRom: return QStyle::SP_DriveCDIcon;
    case TDriveType::Network: return QStyle::SP_DriveNetIcon;
    case TDriveType::Fixed:
    case TDriveType::Ram: break;
    }
    return QStyle::SP_DriveHDIcon;
}

}  // namespace

// ---------------------------------------------------------------- drive combo

TDriveComboBox::TDriveComboBox(QWidget* parent, const char* name) : QComboBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    setIconSize(QSize(16, 16));
    // Drawn as a plain list rather than as a menu, so that the opened list can
    // wear the combo's own colours.
    setItemDelegate(new QStyledItemDelegate(this));
    drive_ = DriveOfPath(CurrentDirectory());
    FillEntries();
    // Keys and the opened list both come here; setting the index in code does not.
    connect(this, &QComboBox::activated, this, [this](int index) { Choose(index); });
}

void TDriveComboBox::FillEntries()
{
    const QSignalBlocker quiet(this);
    clear();
    for (const TDriveInfo& d : Drives())
        addItem(style()->standardIcon(DrivePicture(d.type)), DriveText(d), QVariant(int(d.letter)));
    setCurrentIndex(IndexOfDrive(drive_));
}

int TDriveComboBox::IndexOfDrive(char letter) const
{
    return findData(QVariant(int(LowerAscii(letter))));
}

void TDriveComboBox::showPopup()
{
    FillEntries();
    QPalette list = view()->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette().color(group, QPalette::Text), back = palette().color(group, QPalette::Base);
        list.setColor(group, QPalette::Text, text);
        list.setColor(group, QPalette::WindowText, text);
        list.setColor(group, QPalette::Base, back);
        list.setColor(group, QPalette::Window, back);
    }
    view()->setPalette(list);
    QComboBox::showPopup();
}

void TDriveComboBox::SetDrive(char letter)
{
    letter = LowerAscii(letter);
    if (currentIndex() >= 0 && letter == drive_)
        return;
    drive_ = letter;
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(IndexOfDrive(letter));
    }
    Fire(OnChange, this);
}

void TDriveComboBox::Choose(int index)
{
    if (index < 0)
        return;
    SetDrive(char(itemData(index).toInt()));
    Fire(OnChange, this);
}

// ------------------------------------------------------------- directory list

TDirectoryListBox::TDirectoryListBox(QWidget* parent, const char* name, int itemHeight)
    : TCustomListBox(parent, name, itemHeight)
{
    SetMultiSelect(false);
    directory_ = CurrentDirectory();
    try {
        Show(Read(directory_, nullptr));
    } catch (const EInOutError&) {
        // An unreadable start directory leaves the list empty until it moves.
    }
}

TDirectoryListBox::Listing TDirectoryListBox::Read(const std::string& directory, NameArena* files)
{
    Listing listing;
    listing.directory = directory;
    std::vector<std::string> subdirs;
    ReadDirectory(directory, files, &subdirs);

    // The levels run from the drive's root down; the root shows as its path.
    std::string root = "/";
    TDriveInfo drive;
    if (FindDrive(DriveOfPath(directory), drive) &&
        (directory == drive.root || directory.rfind(drive.root == "/" ? "/" : drive.root + "/", 0) == 0))
        root = drive.root;
    listing.entries.push_back(root);
    size_t start = root.size();
    while (start < directory.size()) {
        if (directory[start] == '/')
            ++start;
        size_t end = directory.find('/', start);
        if (end == std::string::npos)
            end = directory.size();
        if (end > start)
            listing.entries.push_back(directory.substr(start, end - start));
        start = end;
    }
    listing.levels = int(listing.entries.size());

    std::sort(subdirs.begin(), subdirs.end(),
              LessTextNoCase());
    listing.entries.insert(listing.entries.end(), std::make_move_iterator(subdirs.begin()),
                           std::make_move_iterator(subdirs.end()));
    return listing;
}

void TDirectoryListBox::Show(Listing listing)
{
    directory_ = std::move(listing.directory);
    levels_ = listing.levels;
    Assign(std::move(listing.entries));
    SetItemIndex(levels_ - 1);
}

std::string TDirectoryListBox::EntryPath(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    if (index >= levels_)
        return (directory_ == "/" ? std::string() : directory_) + "/" + Item(index);
    std::string path = Item(0);
    for (int i = 1; i <= index; ++i) {
        if (path != "/")
            path += '/';
        path += Item(i);
    }
    return path;
}

char TDirectoryListBox::Drive() const
{
    return DriveOfPath(directory_);
}

void TDirectoryListBox::SetDirectory(const std::string& path)
{
    if (path.empty())
        return;
    const std::string target = NormalizePath(path);
    if (target == directory_)
        return;
    const char drive = DriveOfPath(target);
    if (drive != Drive())
        EnterDrive(drive);
    TFolderFiles files{target, {}};
    Listing listing = Read(target, &files.names);
    ChangeDirectory(target);
    Show(std::move(listing));
    FireChangeOffering(std::move(files));
}

void TDirectoryListBox::FireChangeOffering(TFolderFiles files)
{
    // Whatever the handlers leave untaken is not kept.
    pendingFiles_ = std::move(files);
    Fire(OnChange, this);
    pendingFiles_ = TFolderFiles();
}

TFolderFiles TDirectoryListBox::TakeFiles()
{
    return std::exchange(pendingFiles_, TFolderFiles());
}

void TDirectoryListBox::SetDrive(char letter)
{
    letter = LowerAscii(letter);
    if (letter == Drive())
        return;
    EnterDrive(letter);
    const std::string target = DriveCurrentDirectory(letter);
    try {
        SetDirectory(target);
    } catch (const EInOutError&) {
        // The folder last used there is gone; the drive itself is still there.
        TDriveInfo drive;
        if (!FindDrive(letter, drive) || drive.root == target)
            throw;
        SetDirectory(drive.root);
    }
}

void TDirectoryListBox::Update()
{
    TFolderFiles files{directory_, {}};
    Show(Read(directory_, &files.names));
    FireChangeOffering(std::move(files));
}

void TDirectoryListBox::PaintItem(QPainter& painter, const QRect& rect, int index)
{
    const int indent = 8 * std::min(index, levels_);
    const bool selected = Selected(index);
    const QStyle::StandardPixmap picture = index < levels_ ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon;
    const QRect iconRect(rect.left() + 2 + indent, rect.top() + (rect.height() - 16) / 2, 16, 16);
    style()->standardIcon(picture).paint(&painter, iconRect);
    const QRect textRect = rect.adjusted(iconRect.right() + 3 - rect.left(), 0, -2, 0);
    const QRect used = painter.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, DisplayText(index));
    if (selected)
        painter.fillRect(used.adjusted(-1, 0, 1, 0), palette().color(QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, DisplayText(index));
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = ItemAtPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        Application->Dispatch([&] { SetDirectory(EntryPath(index)); });
    TCustomListBox::mouseDoubleClickEvent(event);
}

void TDirectoryListBox::focusInEvent(QFocusEvent* event)
{
    TCustomListBox::focusInEvent(event);
    // By ear the list alone says only how many folders it shows, not which
    // one is open. Its focused entry, the open folder unless the user moved
    // on, is told as an arrow key tells it; after the list's own focus, which
    // the toolkit tells once this returns, so that it is heard second.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            NotifyCurrentChanged(this, ItemIndex());
    });
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || ItemIndex() < 0) {
        TCustomListBox::keyPressEvent(event);
        return;
    }
    const std::string path = EntryPath(ItemIndex());
    Application->Dispatch([&] { SetDirectory(path); });
}

// ------------------------------------------------------------------ file list

TFileListBox::TFileListBox(QWidget* parent, const char* name, int itemHeight)
    : TCustomListBox(parent, name, itemHeight)
{
    SetSorted(true);
    SetMultiSelect(true);
    directory_ = CurrentDirectory();
    NameArena files;
    try {
        ReadDirectory(directory_, &files, nullptr);
    } catch (const EInOutError&) {
        // An unreadable start directory leaves the list empty until it moves.
    }
    ShowFiles(std::move(files));
}

void TFileListBox::ShowFiles(NameArena files)
{
    // The entries shown are replaced in any case; dropping them before the
    // sort keeps one folder's worth of names alive rather than two.
    Clear();
    std::vector<uint32_t> order = Entries().SortedInOrder(files);
    // Laid out again in list order, so that walking the list (adding every
    // file to the job list) reads memory in sequence rather than at random.
    NameArena inOrder;
    const size_t ahead = 16;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + ahead < order.size())
            files.Prefetch(order[i + ahead]);
        order[i] = inOrder.Add(files.Get(order[i]));
    }
    files.Clear();
    Entries().AssignInOrder(std::move(inOrder), std::move(order));
}

void TFileListBox::SetDirectory(const std::string& path)
{
    SetDirectory(path, TFolderFiles());
}

void TFileListBox::SetDirectory(const std::string& path, TFolderFiles read)
{
    if (path.empty())
        return;
    const std::string target = NormalizePath(path);
    if (target == directory_)
        return;
    if (read.directory != target) {
        read.names.Clear();
        ReadDirectory(target, &read.names, nullptr);
    }
    ChangeDirectory(target);
    directory_ = target;
    ShowFiles(std::move(read.names));
}

void TFileListBox::Update()
{
    NameArena files;
    ReadDirectory(directory_, &files, nullptr);
    ChangeDirectory(directory_);
    ShowFiles(std::move(files));
}

void UpdateFolderLists(TFileListBox& files, TDirectoryListBox& dirs)
{
    if (files.Directory() != dirs.Directory()) {
        files.Update();
        dirs.Update();
        return;
    }
    NameArena names;
    TDirectoryListBox::Listing listing = TDirectoryListBox::Read(dirs.Directory(), &names);
    ChangeDirectory(files.Directory());
    files.ShowFiles(std::move(names));
    dirs.Show(std::move(listing));
    Fire(dirs.OnChange, &dirs);
}
