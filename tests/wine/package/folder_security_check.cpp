// Reads a folder's DACL back through GetNamedSecurityInfoW and prints it (UTF-8) for the calling
// script:
//   protected <0|1>                 SE_DACL_PROTECTED is set
//   ace <A|D|?> <flags> <mask> <sid>  one line per entry, in order: flags as OI, CI, ID
//                                   (inherited) joined, "-" for none; mask in hex, 8 digits;
//                                   sid in its string form (S-1-5-18)
// Exit code 2 when the descriptor cannot be read.
// Usage: folder_security_check.exe <folder>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: folder_security_check <folder>\n");
    return 2;
  }
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD status = ::GetNamedSecurityInfoW(argv[1], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                               &dacl, nullptr, &descriptor);
  if (status != ERROR_SUCCESS) {
    std::printf("error %lu\n", status);
    return 2;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  std::printf("protected %d\n", (control & SE_DACL_PROTECTED) ? 1 : 0);
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) break;
    const ACE_HEADER* header = static_cast<const ACE_HEADER*>(ace);
    const char* type = header->AceType == ACCESS_ALLOWED_ACE_TYPE  ? "A"
                       : header->AceType == ACCESS_DENIED_ACE_TYPE ? "D"
                                                                   : "?";
    std::string flags;
    if (header->AceFlags & OBJECT_INHERIT_ACE) flags += "OI";
    if (header->AceFlags & CONTAINER_INHERIT_ACE) flags += "CI";
    if (header->AceFlags & INHERITED_ACE) flags += "ID";
    if (flags.empty()) flags = "-";
    // Allowed and denied entries share the layout: mask, then the SID.
    const ACCESS_ALLOWED_ACE* entry = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    LPSTR sid = nullptr;
    ::ConvertSidToStringSidA(const_cast<DWORD*>(&entry->SidStart), &sid);
    std::printf("ace %s %s %08lx %s\n", type, flags.c_str(), static_cast<unsigned long>(entry->Mask), sid ? sid : "?");
    if (sid) ::LocalFree(sid);
  }
  ::LocalFree(descriptor);
  return 0;
}
