#pragma once

#include <QString>
#include <stdexcept>

namespace tavex::reports {

// A file that cannot be written, in Catalan for the user.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tavex::reports
