#include "core/error_report.h"

namespace marbelo {

std::string ErrorReportText(std::string message) {
  // Bytes compare as unsigned: the last byte of a UTF-8 character is above "." too.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

}  // namespace marbelo
