#pragma once

// Marks a signal that nothing in the program connects because it is meant for
// a listener outside it (the D-Bus link's peer, a test waiting on it):
//
//   Q_SIGNALS:
//     OUTSIDE_LISTENER void postEventHandled(std::int16_t message);
//
// moc keeps the mark as the signal's tag (QMetaMethod::tag()), so the wiring
// test can tell such a signal from one the composition root forgot.
#ifndef Q_MOC_RUN
#define OUTSIDE_LISTENER
#endif
