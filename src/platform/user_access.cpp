// user_access.cpp: write permission for another user by name, as tv2edit
// asks it for the BBS's user. The user and his groups are read from
// /etc/passwd and /etc/group themselves: both programs are linked whole, and
// the C library's lookups would want its shared modules at run time.
#include "platform/access.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <vector>

namespace {

bool denied(std::string* why, int err) {
    if (why) *why = std::strerror(err);
    return false;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ':');) out.push_back(f);
    return out;
}

struct account {
    bool found = false;
    unsigned long uid = 0, gid = 0;
    std::vector<unsigned long> groups;
};

account account_of(const std::string& user) {
    account a;
    std::ifstream passwd("/etc/passwd");
    for (std::string line; std::getline(passwd, line);) {
        std::vector<std::string> f = fields_of(line);
        if (f.size() < 4 || f[0] != user) continue;
        a.found = true;
        a.uid = std::strtoul(f[2].c_str(), nullptr, 10);
        a.gid = std::strtoul(f[3].c_str(), nullptr, 10);
        a.groups.push_back(a.gid);
        break;
    }
    if (!a.found) return a;
    std::ifstream group("/etc/group");
    for (std::string line; std::getline(group, line);) {
        std::vector<std::string> f = fields_of(line);
        if (f.size() < 4) continue;
        std::stringstream members(f[3]);
        for (std::string m; std::getline(members, m, ',');)
            if (m == user) a.groups.push_back(std::strtoul(f[2].c_str(), nullptr, 10));
    }
    return a;
}

}  // namespace

// Another user's rights, weighed from the owner, the group and the mode as the
// kernel weighs them (the superuser passes all but a read-only disk).
bool platform_user_may_write(const std::string& path, const std::string& user, std::string* why) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return denied(why, errno);
    struct statvfs disk;
    if (::statvfs(path.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY)) return denied(why, EROFS);
    account a = account_of(user);
    if (!a.found) {
        if (why) *why = "no user " + user + " on this system";
        return false;
    }
    if (a.uid == 0) return true;
    mode_t others = S_ISDIR(st.st_mode) ? S_IWOTH | S_IXOTH : S_IWOTH;
    int shift = 0;
    if (st.st_uid == a.uid) {
        shift = 6;
    } else {
        for (unsigned long g : a.groups)
            if (g == st.st_gid) shift = 3;
    }
    mode_t wanted = mode_t(others << shift);
    if ((st.st_mode & wanted) != wanted) return denied(why, EACCES);
    return true;
}

bool platform_user_exists(const std::string& user) { return account_of(user).found; }

std::string platform_owner_name(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "";
    std::ifstream passwd("/etc/passwd");
    for (std::string line; std::getline(passwd, line);) {
        std::vector<std::string> f = fields_of(line);
        if (f.size() >= 3 && std::strtoul(f[2].c_str(), nullptr, 10) == st.st_uid) return f[0];
    }
    return "";
}
