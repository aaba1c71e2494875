#pragma once
// Error reporting: the system error table and fatal errors.
#include <string>
#include <string_view>

namespace frame {

// Text of an extended error code 1..88; "unknown" outside.
std::string_view errorText(int code);
// The extended error code of a host errno (0 when none means the same).
// `forDirectory` turns ENOENT into 3.
int extendedErrorCode(int errorNumber, bool forDirectory = false);
// "Error : " and the text of errno (or the given error number) in the message
// box; host::kNotRegularFile is "Not a regular file".
void showSystemError();
void showSystemError(int errorNumber, bool forDirectory = false);
// The text showSystemError shows.
std::string systemErrorText(int errorNumber, bool forDirectory = false);
// "Error : " and the text of an extended error code, for a failure that no
// errno names (a file that is there but damaged).
void showErrorCode(int code);
namespace error_code {
constexpr int kInvalidFormat = 11;
}  // namespace error_code
// Shows `text`, waits for a key, then shuts down with status 1.
[[noreturn]] void fatalError(std::string_view text);

}  // namespace frame
