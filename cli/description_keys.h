#pragma once

// The keys of a reply description in JSON, which decode --json writes and
// make-reply and the simulator's state file read.
namespace DescriptionKey {
inline constexpr char kFile[] = "file";    // decode only: the file's name
inline constexpr char kError[] = "error";  // decode only: the Error value read, or the file's problem
inline constexpr char kErrorValue[] = "value";
inline constexpr char kErrorMeaning[] = "meaning";
inline constexpr char kStatusWord[] = "statusWord";
inline constexpr char kScreenCount[] = "screenCount";
inline constexpr char kFullScreenNo[] = "fullScreenNo";
inline constexpr char kWindows[] = "windows";
inline constexpr char kWindow[] = "window";
inline constexpr char kCameraNaming[] = "cameraNaming";
inline constexpr char kCameraID[] = "cameraID";
inline constexpr char kStatus[] = "status";
inline constexpr char kStatusText[] = "statusText";  // decode only: follows from the status
inline constexpr char kVideoState[] = "videoState";
inline constexpr char kReported[] = "reported";  // false: no "Job" for the window
inline constexpr char kCPUUtilization[] = "cpuUtilization";
inline constexpr char kMemUtilization[] = "memUtilization";
inline constexpr char kTotalMem[] = "totalMem";
inline constexpr char kBody[] = "body";
}  // namespace DescriptionKey
