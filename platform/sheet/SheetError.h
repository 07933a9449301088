#pragma once
#include <QString>
#include <stdexcept>

namespace sheet {

// A workbook failure (bad address, a value the file cannot hold, a file that
// cannot be written or opened) with a Spanish description that the caller
// shows to the user as it stands.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

private:
    QString description_;
};

} // namespace sheet
