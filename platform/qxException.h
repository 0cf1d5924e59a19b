#pragma once
// The root of every exception family of the system, with the class library's message-carrying shape.

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString AMessage = {}) : FMessage(std::move(AMessage)), FUtf8(FMessage.toStdString()) {}
    ~Exception() override = default;

    const QString& Message() const { return FMessage; }
    void SetMessage(const QString& AMessage)
    {
        FMessage = AMessage;
        FUtf8 = AMessage.toStdString();
    }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// A silent abort: the user cancelled or a message was already shown; handlers swallow it without a word.
class EAbort : public Exception {
public:
    explicit EAbort(QString AMessage = QStringLiteral("Operation aborted")) : Exception(std::move(AMessage)) {}
};

// A text could not be converted to a number, date or GUID, or a format did not fit its arguments.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A list or string index outside its range.
class EArgumentOutOfRangeException : public Exception {
public:
    EArgumentOutOfRangeException() : Exception(QStringLiteral("Argument out of range")) {}
};

// A list operation the list's state does not allow, such as popping an empty stack.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A file or stream could not be opened, read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A resource compiled into the program is missing.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// Throws EAbort: the class library's silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

// The message of an error caught with catch (...), for the log or a message box: an Exception's message, a
// standard exception's text, else "Unknown error".
inline QString ExceptionMessage(std::exception_ptr AError)
{
    try {
        if (AError)
            std::rethrow_exception(AError);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
    return QStringLiteral("Unknown error");
}

// True for the silent abort (EAbort and its descendants).
inline bool IsAbort(std::exception_ptr AError)
{
    try {
        if (AError)
            std::rethrow_exception(AError);
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}
