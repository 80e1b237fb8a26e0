#pragma once
// The drawing interface that everything on the editor canvas is drawn
// through. The non-virtual part owns the view: the view port with its
// transforms and length conversions, a few drawing helpers built on the
// virtual primitives, and the two magnifiers with their corner places.
// The only implementation is EditCoreGraphics_OpenGLES2.
//
// Around it in this folder: DrawnDocument, the document interface drawing goes
// through; the renderer's programs, made once per group of contexts that share
// objects (SharedShaderPrograms), its texture operations (tiled images, masks)
// and the glyph textures it keeps for the font manager; the off-screen backend
// interface OpenGLBackend and VNError_OpenGL; the handles and marker
// (GfxObject_GrabHandle with the process-wide GrabHandleCircleCache,
// HandleShapes with its moving dashes), their animation wave and the caption
// texts; the text interface FontManager with FontDescription and TextStyle; and
// polygon draw data (ClipperDrawData, drawn by ClipperDrawData_OpenGLES2 as
// fills with holes, border rings and thick segments in numbered coloured
// layers, from vertex buffers in the editor and from client memory off-screen).
// MagnifierTarget is what a magnifier asks of the element or interaction it
// shows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/graphics/Magnifier.h"
#include "editcore/graphics/MagnifierPlacement.h"
#include "editcore/graphics/ViewPort.h"

class ClipperDrawData;
class DrawnDocument;
class FontManager;
class MagnifierTarget;
struct Segment;
struct Touch;

class EditCoreGraphics : public std::enable_shared_from_this<EditCoreGraphics> {
 public:
  // Magnifier slots and corner places.
  static constexpr int kMagnifiers = 2;
  static constexpr int kPlacements = 4;  // top-left, top-right, bottom-left, bottom-right
  // Pass-word flag of a magnifier pass.
  static constexpr uint64_t kPassMagnifier = 2;
  // Handle sizes derive from this, in display millimetres.
  static constexpr double kHandleBaseSizeMM = 2.0;

  EditCoreGraphics();
  EditCoreGraphics(const EditCoreGraphics&) = delete;
  EditCoreGraphics& operator=(const EditCoreGraphics&) = delete;
  virtual ~EditCoreGraphics();

  // ------------------------------------------------------------ virtual operations
  // Whether the GL resources are set up.
  virtual bool isInitialized() const = 0;
  // The drawing context's font manager; empty before fonts exist.
  virtual std::shared_ptr<FontManager> getFontManager() = 0;
  // Wall-clock time in milliseconds; drives animations.
  virtual uint64_t getTimeMs() const = 0;
  // Stores a rectangle for later retrieval.
  virtual void setViewRect(const BoundingBox& rect) = 0;
  // The stored rectangle; empty (width and height -1) until set.
  virtual BoundingBox getViewRect() const = 0;
  // Draws one frame: the document's frame result (1 complete), 0 when skipped.
  virtual int32_t renderFrame() = 0;
  // Prepares the frame; false skips it.
  virtual bool beginFrame();
  // Draws the background image.
  virtual void drawBackground();
  // A new, empty polygon draw data bound to this graphics. It may be filled
  // on any thread and is drawn on the thread that draws the frames.
  virtual std::shared_ptr<ClipperDrawData> createPolygonDrawData() = 0;
  // Fills the colour buffer with an ARGB colour (alpha ignored).
  virtual void clear(uint32_t argb) = 0;
  // One segment per consecutive pair of points (image coordinates).
  virtual void drawLineSegments(const std::vector<GPoint>& points, uint32_t argb) = 0;
  // A connected line, closed back to the first point when asked.
  virtual void drawPolyline(const std::vector<GPoint>& points, bool closed, uint32_t argb) = 0;
  // The line through p towards q, 10-unit dashes alternating a and b, 1000 units each way.
  virtual void drawDashedLine(uint32_t argbA, uint32_t argbB, const GPoint& p, const GPoint& q) = 0;
  // The segment as a filled quad of that width (image units); cap 1 lengthens
  // it by half the width at both ends.
  virtual void drawThickLine(uint32_t argb, int32_t cap, const GPoint& p, const GPoint& q, double width) = 0;
  // Three slots kept free for the renderer; they do nothing there.
  virtual void reserved_1() = 0;
  virtual void reserved_2() = 0;
  virtual std::pair<double, double> reserved_3() = 0;
  // The pulsing round handle on a point that can be dragged, radius in
  // display millimetres; flag is not used by the renderer.
  virtual void drawGrabHandle(int32_t flag, double x, double y, double radiusMM) = 0;
  // Two opposed arrowheads at (x, y) along the unit direction (dx, dy), size
  // in display millimetres.
  virtual void drawMarker(double x, double y, double sizeMM, double dx, double dy) = 0;
  // A curved double arrow for turning about (x, y); lengths in image units, angles in radians.
  virtual void drawRotateHandle(double x, double y, double angle, double openAngle, double radius,
                                double lineWidth, double tipWidth, double tipLength) = 0;
  // A four-way arrow cross for moving; lengths in image units.
  virtual void drawMotionHandle(double x, double y, double armLength, double lineWidth, double tipWidth,
                                double tipLength) = 0;
  // One arrow from (x, y) along the unit direction (dx, dy); lengths in image units.
  virtual void drawDirectionHandle(double x, double y, double dx, double dy, double arrowLength,
                                   double lineWidth, double tipWidth, double tipLength) = 0;
  // A UTF-8 paragraph centred near the bottom of the background; does nothing here.
  virtual void drawCenteredText(const char* text);
  // A UTF-8 caption right-aligned at the lower right of the document's
  // content area; does nothing here.
  virtual void drawCaption(const char* text);
  // The title of an exported image over the drawn frame: a UTF-8 paragraph
  // laid out to the document's content area width less 40, its left edge 20
  // inside the area's and its bottom 20 above the area's, in text of size 25
  // (image units); does nothing here.
  virtual void draw_text_overlay(const std::string& text);

  // ------------------------------------------------------------ the view
  void setInteractionTransform(const AffineTransform& t) { viewPort_.setInteractionTransform(t); }
  void registerViewTransform() { viewPort_.registerViewTransform(); }
  void setDisplayTransform_NoInteraction(const AffineTransform& t) {
    viewPort_.setDisplayTransform_NoInteraction(t);
  }
  // Sets the view size (rounded, whole device pixels) and its GL origin, then
  // lays out the magnifier places.
  void set_view_size(double width, double height, double originX, double originY);
  // Device pixels per screen millimetre (the context sets dpi / 25.4).
  void set_dots_per_mm(double dots) { viewPort_.dotsPerMM = dots; }
  // Device pixels per image unit of the main view as drawn.
  double getDisplayScale() const { return viewPort_.getDisplayScale(); }
  // Image units to display millimetres.
  double convertLength_NormToDisplayMM(double l) const { return viewPort_.convertLength_NormToDisplayMM(l); }
  // Display millimetres to image units.
  double convertLength_DisplayMMToNorm(double mm) const { return viewPort_.convertLength_DisplayMMToNorm(mm); }
  // Device pixels to display millimetres.
  double convertLength_PixelsToDisplayMM(double px) const { return px / viewPort_.dotsPerMM; }
  // Image units to device pixels.
  double convertLength_NormToPixels(double l) const { return l * getDisplayScale(); }
  // A screen point (pixels from the view centre) in image coordinates.
  GPoint map_display_to_image(const GPoint& p) const { return viewPort_.inverseViewTransform.apply(p); }
  // The image rectangle the view covers.
  BoundingBox get_visible_image_rect() const;
  // The main view port.
  const ViewPort& get_view_port() const { return viewPort_; }
  // The view port being drawn (the main one or a magnifier's); null outside frames.
  const ViewPort* get_current_view_port() const { return currentViewPort_; }

  // ------------------------------------------------------------ drawing helpers
  // A cross of half size d at (x, y).
  void draw_cross(uint32_t argb, double x, double y, double d);
  // The segment (x - dx, y - dy)-(x + dx, y + dy).
  void draw_centered_segment(uint32_t argb, double x, double y, double dx, double dy);
  // The closed outline of the segment widened by halfWidth on both sides.
  void draw_segment_box(uint32_t argb, const Segment& segment, double halfWidth);
  // The rotate handle at (x, y) turned by angle (radians) in the size that
  // derives from the handle base size.
  void draw_default_rotate_handle(double x, double y, double angle);
  // The motion handle at (x, y) in the size that derives from the handle base size.
  void draw_default_motion_handle(double x, double y);

  // ------------------------------------------------------------ magnifiers
  // Keeps the screen positions of the current touches, then re-assigns the places.
  void set_touch_points(const Touch* touches, size_t count);
  // Opens a magnifier on a point of an element; its id, -1 when both are open.
  int32_t open_magnifier_for_element(const std::shared_ptr<MagnifierTarget>& element, int32_t pointIndex);
  // Opens a magnifier on a point an interaction places; its id, -1 when both are open.
  int32_t open_magnifier_for_interaction(MagnifierTarget* interaction, int32_t pointIndex);
  // Closes the open magnifier with this id and asks for a redraw; unknown ids do nothing.
  void close_magnifier(int32_t id);
  // Forgets the interaction of the magnifier with this id.
  void detach_magnifier_touch(int32_t id);
  // Forgets the interaction as the owner of every magnifier (it unregisters).
  void detach_magnifier_owner(const MagnifierTarget* interaction);
  // Magnifier slot 0 or 1.
  const Magnifier& get_magnifier(int slot) const { return magnifiers_[slot]; }
  // Corner place 0..3 (top-left, top-right, bottom-left, bottom-right).
  const MagnifierPlacement& get_placement(int index) const { return placements_[index]; }
  // A magnifier's side as a fraction of the smaller view side, and its
  // margin as a fraction of that side; the places follow at once.
  void set_magnifier_size_factor(double factor);
  void set_magnifier_margin_factor(double factor);
  double get_magnifier_size_factor() const { return magnifierSizeFactor_; }
  double get_magnifier_margin_factor() const { return magnifierMarginFactor_; }
  // The score of a place for a magnifier (higher is better).
  int score_magnifier_placement(const Magnifier& magnifier, const MagnifierPlacement& placement) const;

  // ------------------------------------------------------------ settings
  // Set when the graphics draws for an editor window.
  bool is_interactive() const { return interactive_; }
  void set_interactive(bool on) { interactive_ = on; }
  // The document drawn (not owned); null before the context sets it and after it goes.
  DrawnDocument* get_edit_core() const { return editCore_; }
  void set_edit_core(DrawnDocument* document) { editCore_ = document; }
  // The factor point drags multiply pointer movement by; 1 unless the editor widget sets it.
  double get_drag_slowdown() const { return dragSlowdown_; }
  void set_drag_slowdown(double factor) { dragSlowdown_ = factor; }
  // The ARGB colour frames are cleared with when the background gives none.
  uint32_t get_default_background_color() const { return defaultBackgroundColor_; }
  void set_default_background_color(uint32_t argb) { defaultBackgroundColor_ = argb; }

 protected:
  void layout_magnifier_placements();
  void assign_magnifier_placements();

  bool interactive_ = false;
  DrawnDocument* editCore_ = nullptr;
  ViewPort viewPort_;
  MagnifierPlacement placements_[kPlacements];
  double topBandLimit_ = 0.0;
  double bottomBandLimit_ = 0.0;
  double leftBandLimit_ = 0.0;
  double rightBandLimit_ = 0.0;
  Magnifier magnifiers_[kMagnifiers];
  std::vector<GPoint> touchPoints_;
  ViewPort* currentViewPort_ = nullptr;
  uint32_t defaultBackgroundColor_ = 0xff666666u;
  double magnifierSizeFactor_ = 1.0 / 3.0;
  double magnifierMarginFactor_ = 1.0 / 6.0;
  double dragSlowdown_ = 1.0;

 private:
  int32_t open_magnifier(const std::shared_ptr<MagnifierTarget>& element, MagnifierTarget* interaction,
                         int32_t pointIndex, int16_t dx, int16_t dy);
};
