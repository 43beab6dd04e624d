/*
 * Compares each native X event with the watched window's id and quits when a destroy notice names
 * it; without the xcb header the filter passes everything through.
 */
#include "ui/qt/destroyed_window_watch.h"

#include <QCoreApplication>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define QUENLOR_HAS_XCB 1
#endif

namespace ui::qt {

bool DestroyedWindowWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
#ifdef QUENLOR_HAS_XCB
  if (window_ == nullptr || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events sent through SendEvent, so it is masked off before comparing the
  // type.
  if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  if (window_->internalWinId() != 0 && destroyed->window == window_->internalWinId()) {
    // Every loop ends, a nested one under an error box too.
    QCoreApplication::exit(0);
  }
#else
  (void)type;
  (void)message;
#endif
  return false;
}

}  // namespace ui::qt
