// pcsim's DOS file functions on the host folder that is drive C:: create, open, close,
// read, write, seek, delete and device information; handles 0 to 4 are the standard devices.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>

#include "dos_file.h"

namespace pcsim {

namespace {

// Serves the DOS file calls by turning DOS names into host paths and DOS handles into host file
// descriptors. file_function takes its arguments from the emulated registers, uses host_path for
// the calls that pass a name, and keeps open files in files_, keyed by handle, along with the PSP
// that was current at the open. Errors go back through carry and AX; int21 has cleared carry
// beforehand, so the success paths leave it alone. close_files_of releases what a program left
// open when it ends without staying resident.
constexpr int error_invalid_function = 1, error_file_not_found = 2, error_path_not_found = 3,
              error_too_many_files = 4, error_access_denied = 5, error_invalid_handle = 6,
              error_invalid_access = 12;
// File handles run from 5 to 19, so at most 15 files are open at once. The limit is shared by all
// programs, since they use the one files_ map.
constexpr uint16_t first_file_handle = 5, handle_limit = 20;

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Maps a DOS file name ("C:\DIR\NAME.EXT", "name.ext") to a host path under the drive
// folder, matching each component without regard to case.  A new file's last component
// is created in upper case, as DOS stores names.
std::filesystem::path Dos::host_path(const std::string& dos_name, bool must_exist, int& error) {
    std::string name = dos_name;
    if (name.size() >= 2 && name[1] == ':') {
        if (std::toupper(static_cast<unsigned char>(name[0])) != 'C') {
            error = error_path_not_found;
            return {};
        }
        // There is no current directory: with or without the drive letter or a leading backslash,
        // a name is resolved from the drive folder.
        name = name.substr(2);
    }
    std::vector<std::string> parts;
    std::string part;
    // The added backslash makes the loop store the last component too: "C:\GAMES\a.dat" gives
    // GAMES and A.DAT. Empty parts and "." are dropped.
    for (char c : name + "\\") {
        if (c == '\\' || c == '/') {
            // Parent references are refused, not resolved, so each stored part names an entry in
            // the directory reached so far.
            if (part == "..") {
                error = error_path_not_found;
                return {};
            }
            if (!part.empty() && part != ".") parts.push_back(upper(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (parts.empty()) {
        error = error_path_not_found;
        return {};
    }
    std::filesystem::path path = drive_;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        std::filesystem::path found;
        std::error_code ec;
        // A directory that cannot be read yields no entries and counts as one without a match. If
        // host names differ only in case, the one listed last is taken.
        for (auto& entry : std::filesystem::directory_iterator(path, ec))
            if (upper(entry.path().filename().string()) == parts[i]) found = entry.path();
        if (found.empty()) {
            if (!last || must_exist) {
                // A missing directory on the way is always error 3. A missing last component is
                // error 2, and only if the file has to exist; otherwise its upper-case name is
                // added to the path.
                error = last ? error_file_not_found : error_path_not_found;
                return {};
            }
            found = path / parts[i];
        }
        path = found;
    }
    error = 0;
    return path;
}

void Dos::close_files_of(uint16_t psp) {
    for (auto it = files_.begin(); it != files_.end();) {
        if (it->second.owner == psp) {
            ::close(it->second.fd);
            // erase returns the next element; advancing the erased iterator instead would be
            // undefined.
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
}

// Runs INT 21h functions 3Ch to 42h and 4400h; returns false for any other function.
bool Dos::file_function(Registers& r) {
    // Used as "return fail(code), true": the true tells int21 that the call was handled, not that
    // it succeeded.
    auto fail = [&](int error) {
        r.set_carry(true);
        r.set_ax(uint16_t(error));
    };
    auto new_handle = [&]() -> int {
        for (uint16_t h = first_file_handle; h < handle_limit; ++h)
            if (!files_.count(h)) return h;
        return -1;
    };
    auto name_at = [&]() { return m_.read_string(PhysicalMemory::linear(r.ds, r.dx()), 128); };

    switch (r.ah()) {
    case 0x3C:    // create or truncate
    case 0x3D: {  // open
        bool create = r.ah() == 0x3C;
        // The low three bits select read, write or both; the other bits of AL are ignored.
        int access = r.al() & 7;
        if (!create && access > 2) return fail(error_invalid_access), true;
        int error = 0;
        std::filesystem::path path = host_path(name_at(), !create, error);
        if (error) return fail(error), true;
        if (std::filesystem::is_directory(path)) return fail(error_access_denied), true;
        // The handle is found before the host file is opened, so a create that fails for lack of
        // handles does not truncate an existing file.
        int handle = new_handle();
        if (handle < 0) return fail(error_too_many_files), true;
        int flags = create ? O_RDWR | O_CREAT | O_TRUNC : access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
        int fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0) return fail(create ? error_access_denied : error_file_not_found), true;
        // The current PSP becomes the owner, which is what close_files_of later matches.
        files_[uint16_t(handle)] = {fd, current_psp_};
        r.set_ax(uint16_t(handle));
        return true;
    }
    case 0x3E: {
        if (r.bx() < first_file_handle) return true;  // the standard devices stay open
        auto it = files_.find(r.bx());
        if (it == files_.end()) return fail(error_invalid_handle), true;
        ::close(it->second.fd);
        files_.erase(it);
        return true;
    }
    case 0x3F:
    case 0x40: {
        bool write = r.ah() == 0x40;
        uint16_t h = r.bx(), count = r.cx();
        uint32_t buffer = PhysicalMemory::linear(r.ds, r.dx());
        if (h < first_file_handle) {
            if (h > 4) return fail(error_invalid_handle), true;
            if (write && (h == 1 || h == 2)) print(r.ds, r.dx(), count);
            // Writes to handles 0, 3 and 4 are dropped but reported as complete.
            r.set_ax(write ? count : 0);  // no keyboard input: reads give end of file
            return true;
        }
        auto it = files_.find(h);
        if (it == files_.end()) return fail(error_invalid_handle), true;
        int fd = it->second.fd;
        if (write) {
            if (count == 0) {  // a write of 0 bytes sets the file's size to the position
                off_t pos = ::lseek(fd, 0, SEEK_CUR);
                if (::ftruncate(fd, pos) != 0) return fail(error_access_denied), true;
                r.set_ax(0);
                return true;
            }
            std::vector<uint8_t> bytes = m_.read_bytes(buffer, count);
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0) return fail(error_access_denied), true;
            // A short write is not an error here: AX then holds less than CX, which is how DOS
            // programs detect a full disk.
            r.set_ax(uint16_t(n));
        } else {
            std::vector<uint8_t> bytes(count);
            ssize_t n = ::read(fd, bytes.data(), bytes.size());
            if (n < 0) return fail(error_access_denied), true;
            // Only the bytes actually read are copied, so the rest of the caller's buffer keeps
            // its contents. At end of file AX is 0 with carry clear.
            m_.write(buffer, bytes.data(), size_t(n));
            r.set_ax(uint16_t(n));
        }
        return true;
    }
    case 0x41: {
        int error = 0;
        std::filesystem::path path = host_path(name_at(), true, error);
        if (error) return fail(error), true;
        std::error_code ec;
        // Directories are refused first because std::filesystem::remove would delete an empty one.
        if (std::filesystem::is_directory(path) || !std::filesystem::remove(path, ec))
            return fail(error_access_denied), true;
        return true;
    }
    case 0x42: {
        if (r.bx() < first_file_handle) return r.set_ax(0), r.set_dx(0), true;  // devices: position 0
        auto it = files_.find(r.bx());
        if (it == files_.end()) return fail(error_invalid_handle), true;
        if (r.al() > 2) return fail(error_invalid_function), true;
        int32_t offset = int32_t((uint32_t(r.cx()) << 16) | r.dx());
        int whence = r.al() == 0 ? SEEK_SET : r.al() == 1 ? SEEK_CUR : SEEK_END;
        // From the start of the file CX:DX is unsigned, so 8000:0000 means 2147483648. From the
        // current position or the end it is signed, so FFFF:FFF6 means 10 bytes back.
        off_t pos = ::lseek(it->second.fd, r.al() == 0 ? off_t(uint32_t(offset)) : off_t(offset), whence);
        if (pos < 0) return fail(error_invalid_function), true;
        // The new position returns in DX:AX: 70000 (11170h) gives DX = 1 and AX = 1170h.
        r.set_ax(uint16_t(pos));
        r.set_dx(uint16_t(uint32_t(pos) >> 16));
        return true;
    }
    case 0x44: {  // device information (AL = 00h) only
        // False sends the other subfunctions to int21's default branch, which logs them and
        // returns error 1.
        if (r.al() != 0x00) return false;
        const uint16_t h = r.bx();
        if (h < first_file_handle) {
            // Character devices; standard input is like NUL, as no keyboard ever answers.
            const uint16_t kind = h == 0 ? 0x04 : h <= 2 ? 0x02 : 0x00;
            // Bit 7 marks a character device: handle 0 reports 84h, handles 1 and 2 report 82h,
            // handles 3 and 4 report 80h.
            return r.set_dx(0x80 | kind), r.set_ax(0x80 | kind), true;
        }
        if (!files_.count(h)) return fail(error_invalid_handle), true;
        return r.set_dx(0x0002), r.set_ax(0x0002), true;  // a file on drive C:
    }
    default:
        return false;
    }
}

}  // namespace pcsim
