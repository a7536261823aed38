// The failure text names the file and gives the reason in the system's words.
#include "swf_failure.h"

#include "system_error.h"

namespace {

std::string Reason(const SwfFailure& failure)
{
    // A reason in words wins over the code; error is turned into text only when reason is empty.
    return failure.reason.empty() ? SystemErrorText(failure.error) : failure.reason;
}

}  // namespace

std::string DescribeSwfFailure(const SwfFailure& failure)
{
    switch (failure.kind) {
    case SwfFailure::kNone:
        break;
    case SwfFailure::kCreateOutput:
        return "Cannot create " + failure.path + ": " + Reason(failure);
    case SwfFailure::kWriteOutput:
        return "Cannot write " + failure.path + ": " + Reason(failure);
    case SwfFailure::kOutputIsSource:
        // Reason is not asked here, since no system call failed and error stays 0.
        return "Cannot write " + failure.path + ": it is the movie being converted, which is left as it is.";
    }
    // kNone ends up here, so an empty text means there is no failure to show.
    return std::string();
}

SwfFailure OutputFailure(const std::string& path, bool created, DWORD error, const std::string& reason)
{
    SwfFailure failure;
    // With created false, a failed write is reported as "Cannot create", whatever call noticed it.
    failure.kind = created ? SwfFailure::kWriteOutput : SwfFailure::kCreateOutput;
    failure.path = path;
    failure.error = error;
    failure.reason = reason;
    return failure;
}
