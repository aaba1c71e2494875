#include "frame/errors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "frame/dialogs.h"
#include "frame/shut_down.h"
#include "frame/text.h"
#include "host/api/open_file.h"

namespace frame {

namespace {

constexpr std::string_view kReserved = "Reserved";
constexpr std::string_view kErrorPrefix = "Error : ";
// A FIFO, device or socket where a file was wanted.
constexpr std::string_view kNotRegularFileText = "Not a regular file";

// The operating system's extended error texts, by code 1..88.
// clang-format off
constexpr std::string_view kErrorTexts[88] = {
    "Invalid function number", "File invalid or not found", "Directory invalid or not found",
    "Too many open files", "Access denied", "Invalid handle", "Memory control blocks destroyed",
    "Insufficient memory", "Invalid memory block address", "Invalid environment", "Invalid format",
    "Invalid access code", "Invalid data", kReserved, "Invalid drive", "Can't remove current directory",
    "Not same device", "No more files", "Write protected disk", "Unknown unit", "Drive not ready",
    "Unknown command", "Data error (CRC)", "Bad request structure length", "Seek error",
    "Unknown media type", "Sector not found", "Printer out of paper", "Write fault", "Read fault",
    "General failure", "Sharing violation", "Lock violation", "Invalid disk change", "FCB unavailable",
    "Sharing buffer overflow",
    // 37..49
    kReserved, kReserved, kReserved, kReserved, kReserved, kReserved, kReserved, kReserved, kReserved,
    kReserved, kReserved, kReserved, kReserved,
    // 50..
    "Network request unsupported", "Remote computer unavailable", "Duplicate network name",
    "Missing network name", "Network busy", "Network device no longer exists",
    "NetBIOS command limit exceeded", "Network adaptor hardware error", "Incorrect network response",
    "Unexpected network error", "Incompatible network adapter", "Print queue fill",
    "Out of print file space", "Print file deleted", "Network name deleted", "Access denied",
    "Network device type incorrect", "Network name not found", "Network name limit exceeded",
    "NetBIOS session limit exceeded", "Temporarily paused", "Network request rejected",
    "Print or disk redirect paused",
    // 73..79
    kReserved, kReserved, kReserved, kReserved, kReserved, kReserved, kReserved,
    // 80..88
    "File exists", kReserved, "Directory entry failed", "INT 24 failure", "Too many redirections",
    "Duplicate redirection", "Invalid password", "Invalid parameter", "Network data fault",
};
// clang-format on

}  // namespace

std::string_view errorText(int code) {
  if (code < 1 || code > 88) return "unknown";
  // The table is read by position, code 1 at index 0 and code 80 ("File exists") at index 79. An
  // entry added or dropped in the middle would shift every text after it.
  return kErrorTexts[code - 1];
}

// 0 means that no code corresponds. Several numbers may share a code: removing a directory that is
// not empty (ENOTEMPTY) reads "Access denied", like EACCES. forDirectory matters for ENOENT alone,
// choosing between the file text (2) and the directory text (3).
int extendedErrorCode(int errorNumber, bool forDirectory) {
  switch (errorNumber) {
    case ENOENT: return forDirectory ? 3 : 2;
    case EMFILE: return 4;
    case EACCES:
    case EPERM:
    case ENOTEMPTY: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EXDEV: return 17;
    case EROFS: return 19;
    case EIO: return 31;
    case EBUSY: return 32;
    case EEXIST: return 80;
    case EINVAL: return 87;
    default: return 0;
  }
}

// Reads errno at the moment of the call, so nothing that may overwrite it should run between the
// failure and this call.
void showSystemError() { showSystemError(errno); }

std::string systemErrorText(int errorNumber, bool forDirectory) {
  const int code = extendedErrorCode(errorNumber, forDirectory);
  std::string text(kErrorPrefix);
  if (errorNumber == host::kNotRegularFile)
    text += kNotRegularFileText;
  else if (code != 0 || errorNumber == 0)
    text += errorText(code);
  else
    text += std::strerror(errorNumber);
  return text;
}

void showSystemError(int errorNumber, bool forDirectory) { showMessage(systemErrorText(errorNumber, forDirectory)); }

void showErrorCode(int code) { showMessage(std::string(kErrorPrefix) + std::string(errorText(code))); }

void fatalError(std::string_view text) {
  // showMessage returns only after a key or click, so the text can be read before the shutdown.
  showMessage(text);
  shutDown(1);
}

}  // namespace frame
