// What became of a step of a conversion, from the engine up to what quarvel-cli prints and the
// window shows: how it ended, why in words a person can read, and the errno of the system call
// that failed, when one did.
#pragma once

#include <QString>

#include <utility>

enum class TResultStatus {
    Ok,
    Undecodable, // no reader knows the bytes, or they are broken
    Refused,     // refused before any reader saw it: the data cannot be what the header says
    OutOfMemory, // the memory a step needed could not be had
    TooLarge,    // the picture is larger than decoding accepts or than the format can store
    SystemError, // a system call failed (ErrorNumber)
    Failed,      // any other failure, without more to say
};

struct TResult {
    TResultStatus Status = TResultStatus::Ok;
    // Why it failed, in English, without the step ("out of memory", "too large for this format");
    // empty when nothing more is known. A step that succeeded may leave a remark here on what it
    // had to change (a colour profile left out).
    QString Reason;
    int ErrorNumber = 0; // for SystemError: the errno of the call that failed

    bool IsOk() const { return Status == TResultStatus::Ok; }
};

inline TResult FailedWith(TResultStatus status, QString reason = {}, int errorNumber = 0) {
    return TResult{status, std::move(reason), errorNumber};
}

inline TResult OutOfMemoryFailure() {
    return FailedWith(TResultStatus::OutOfMemory, QStringLiteral("out of memory"));
}
