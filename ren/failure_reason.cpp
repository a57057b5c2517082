#include "ren/failure_reason.h"

#include <cerrno>
#include <cstring>

const char* const kNumberOutOfRange = "Номер вне допустимого диапазона.";

std::string FailureReason(int error)
{
    switch (error) {
    case EEXIST:
        return "Файл с таким именем уже есть.";
    case EACCES:
    case EPERM:
        return "Нет прав доступа.";
    // A file-size limit stops a copy just as a full disk does.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Не хватает места на диске.";
    // The entry's file, or the folder a pattern names.
    case ENOENT:
        return "Нет такого файла или папки.";
    case ENAMETOOLONG:
        return "Слишком длинное имя.";
    case EROFS:
        return "Диск только для чтения.";
    default:
        // The system's own words, in the user's language where it has them.
        return std::string("Ошибка системы: ") + std::strerror(error) + ".";
    }
}
