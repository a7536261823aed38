// The failure text names the file and gives the reason in the system's words.
#include "swf_failure.h"

#include "system_error.h"

std::string DescribeSwfFailure(const SwfFailure& failure)
{
    switch (failure.kind) {
    case SwfFailure::kNone:
        break;
    case SwfFailure::kCreateOutput:
        return "Cannot create " + failure.path + ": " + SystemErrorText(failure.error);
    case SwfFailure::kWriteOutput:
        return "Cannot write " + failure.path + ": " + (failure.reason.empty() ? SystemErrorText(failure.error) : failure.reason);
    case SwfFailure::kOutputIsSource:
        return "Cannot write " + failure.path + ": it is the movie being converted, which is left as it is.";
    }
    return std::string();
}
