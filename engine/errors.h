#pragma once
// The error kinds the program raises. Messages are plain UTF-8 text; the default error report shows
// them (see TApplication::ShowException).
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not a whole number, or one that does not fit 32 bits.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A drive or directory that can't be entered, a file that can't be read.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A settings file that can't be written; the errno the write failed with.
class EIniFileException : public Exception {
public:
    explicit EIniFileException(const std::string& message, int error = 0) : Exception(message), error_(error) {}
    int Error() const { return error_; }

private:
    int error_;
};
