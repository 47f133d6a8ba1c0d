#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// What the reference data needs of the subsystems around it: the operator's
// callsign and grid, the log's digital mode family, the main and configuration
// windows' controls, the spot dequeue and the weak-signal base-frequency table.
// Each hook has a harmless default until its owner installs the real one; an
// empty function restores the default.
namespace ReferenceHooks {

// Text of the configuration window's callsign box; by default the options
// model's, or the stored General/Callsign setting upper-cased without one.
void SetMyCallsignSource(std::function<QString()> source);
QString MyCallsign();

// The operator's own grid square, empty when none (default: none).
void SetLocalQTHGridSource(std::function<QString()> source);
QString LocalQTHGrid();

// The log's user-defined digital mode family; empty before a log is opened.
void SetUserDigiModeSource(std::function<QString()> source);
QString UserDigiMode1();

// Each accepted sub-band is offered to the weak-signal base-frequency table.
void SetBaseUpperFreqSink(std::function<void(const QString& mode, const QString& band, double lower, double upper)> sink);
void SetBaseUpperFreq(const QString& mode, const QString& band, double lower, double upper);

// The caption of the configuration window's sub-band frame.
void SetSubBandCaptionSink(std::function<void(const QString&)> sink);
void SetSubBandCaption(const QString& caption);

// The member lists' controls: the main window's filter box and label, and the
// configuration window's upload-constraint box and label.
enum class MemberService { LotW, eQSL };
enum class MemberControl { Filter, UploadConstraint };
void SetMemberControlsSink(std::function<void(MemberService, MemberControl, bool enabled)> sink);
void EnableMemberControls(MemberService service, MemberControl control, bool enabled);

// The main window's mark of a running display refresh (default: never).
void SetSpotDatabaseUpdateInProgressSource(std::function<bool()> source);
bool SpotDatabaseUpdateInProgress();

// Pauses (false) and resumes (true) the spot dequeue under a pause id.
void SetSpotDequeueEnabledSink(std::function<void(bool enabled, std::int16_t pauseId)> sink);
void SetSpotDequeueEnabled(bool enabled, std::int16_t pauseId);

// Arms the configuration window's one-shot override retry timer; by default a
// single-shot timer of the running event loop that calls the handler.
void SetOverrideRetryTimerSink(std::function<void(int milliseconds, std::function<void()> handler)> sink);
void ArmOverrideRetryTimer(int milliseconds, std::function<void()> handler);

// Ends the program at once, without its shutdown sequence (default: exit).
void SetTerminateProgramHook(std::function<void()> hook);
void TerminateProgram();

}  // namespace ReferenceHooks
