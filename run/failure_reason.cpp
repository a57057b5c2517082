#include "run/failure_reason.h"

#include "renaming/wording.h"

#include <cerrno>
#include <cstring>

std::string NumberOutOfRange()
{
    return Tr("Run", "Номер вне допустимого диапазона.");
}

std::string NameTakenReason(const std::string& newName, bool ownName)
{
    return Filled(ownName ? Tr("Run", "Новое имя %1 — имя самого этого файла.")
                          : Tr("Run", "Файл с таким именем уже есть: %1."),
                  {newName});
}

std::string FailureReason(int error)
{
    switch (error) {
    case EEXIST:
        return Tr("Run", "Файл с таким именем уже есть.");
    case EACCES:
    case EPERM:
        return Tr("Run", "Нет прав доступа.");
    // A file-size limit stops a copy just as a full disk does.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Tr("Run", "Не хватает места на диске.");
    // The entry's file, or the folder a pattern names.
    case ENOENT:
        return Tr("Run", "Нет такого файла или папки.");
    case ENAMETOOLONG:
        return Tr("Run", "Слишком длинное имя.");
    case EROFS:
        return Tr("Run", "Диск только для чтения.");
    // The plan of a run that is going in another window (one runs on each display).
    case EBUSY:
        return Tr("Run", "Его держит запуск, который идёт в окне Moraven на другом экране.");
    default:
        // The system's own words, in the user's language where it has them.
        return Filled(Tr("Run", "Ошибка системы: %1."), {std::strerror(error)});
    }
}
