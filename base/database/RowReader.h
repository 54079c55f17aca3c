#pragma once

namespace tavex::db {

// What reads rows through a connection and holds an engine statement while
// it does: it lets go of the statement before any write, and for good when
// the connection closes.
class RowReader {
public:
    virtual void releaseRow() const = 0;
    virtual void detach() = 0;

protected:
    ~RowReader() = default;
};

} // namespace tavex::db
