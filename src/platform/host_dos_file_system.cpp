// Placeholder until the DOS file layer is built.
#include "platform/host_dos_file_system.h"

namespace vocamire {

DriveMap DriveMapFromEnvironment() {
  DriveMap map;
  map.roots['C' - 'A'] = "/";
  return map;
}
HostDosFileSystem::HostDosFileSystem(DriveMap drives) : drives_(std::move(drives)) {}
HostDosFileSystem::~HostDosFileSystem() = default;
int HostDosFileSystem::Create(std::string_view, DosHandle&) { return dos_error::kAccessDenied; }
int HostDosFileSystem::Open(std::string_view, DosOpenMode, DosHandle&) { return 2; }
int HostDosFileSystem::Read(DosHandle, std::span<uint8_t>, size_t&) { return 6; }
int HostDosFileSystem::Write(DosHandle, std::span<const uint8_t>, size_t&) { return 6; }
int HostDosFileSystem::Seek(DosHandle, int64_t, DosSeekFrom, uint32_t&) { return 6; }
int HostDosFileSystem::Commit(DosHandle) { return 6; }
int HostDosFileSystem::Close(DosHandle) { return 6; }
int HostDosFileSystem::Delete(std::string_view) { return 2; }
int HostDosFileSystem::Rename(std::string_view, std::string_view) { return 2; }
int HostDosFileSystem::FindFirst(std::string_view, uint8_t, DosFindState&, DosFindData&) {
  return 18;
}
int HostDosFileSystem::FindNext(DosFindState&, DosFindData&) { return 18; }
char HostDosFileSystem::CurrentDrive() { return 'C'; }
std::string HostDosFileSystem::CurrentDirectory() { return "C:\\"; }
bool HostDosFileSystem::DriveValid(char) { return false; }
std::string HostDosFileSystem::ProgramPath() { return {}; }
int HostDosFileSystem::ToHostPath(std::string_view, std::string&) { return 2; }
std::string HostDosFileSystem::ToDosPath(std::string_view) const { return {}; }
int DosErrorFromErrno(int, bool) { return 83; }

}  // namespace vocamire
