#pragma once
// A read-only map of the first bytes of an open file, for copying out records picked at random
// without a system call each. Copies are guarded (BusErrorGuard.h): a page that the file no
// longer reaches, since it was cut shorter, makes the copy fail rather than end the process. A
// file cut inside a page shows zeros after its new end through the map, which no copy can tell
// from the file's own bytes: the caller asks the file's length after copying to know.

#include <cstddef>
#include <cstdint>

class CFileMap {
public:
    CFileMap() = default;
    ~CFileMap() { Unmap(); }
    CFileMap(const CFileMap&) = delete;
    CFileMap& operator=(const CFileMap&) = delete;

    /// Maps the first `length` bytes of the open file fd, for reads at random places. False
    /// when there is nothing to map or the system refuses; nothing is mapped then.
    bool Map(int fd, uint64_t length);
    void Unmap();
    bool IsMapped() const { return m_data != nullptr; }

    /// True when the map covers [offset, offset + count).
    bool Holds(uint64_t offset, size_t count) const
    {
        return m_data && offset <= m_length && count <= m_length - offset;
    }
    /// Copies [offset, offset + count), which the map holds, to out. False when the file no
    /// longer reaches a page of it.
    bool Copy(uint64_t offset, void* out, size_t count) const;

private:
    const char* m_data = nullptr;
    size_t m_length = 0;
};
