/*
 * Maps the start of a file read-only and hands out copies through GuardedCopy; the mapping stays
 * valid after fd is closed, so fd matters only during Map.
 */
#include "FileMap.h"

#include "BusErrorGuard.h"

#include <sys/mman.h>

bool CFileMap::Map(int fd, uint64_t length)
{
    Unmap();
    // mmap refuses a zero length, and the cast below would cut one above SIZE_MAX.
    if (fd < 0 || length == 0 || length > SIZE_MAX)
        return false;
    void* data = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
        return false;
    // Records are picked at random: read no pages ahead of the one touched.
    ::madvise(data, static_cast<size_t>(length), MADV_RANDOM);
    m_data = static_cast<const char*>(data);
    m_length = static_cast<size_t>(length);
    return true;
}

void CFileMap::Unmap()
{
    if (m_data)
        ::munmap(const_cast<char*>(m_data), m_length);
    m_data = nullptr;
    m_length = 0;
}

bool CFileMap::Copy(uint64_t offset, void* out, size_t count) const
{
    return GuardedCopy(out, m_data + offset, count);
}
