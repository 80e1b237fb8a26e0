#pragma once
// A task that renders one data bundle off-screen: the bundle opened in an
// editing context of its own, drawn through OpenGL, read back and handed to
// the concrete task, which encodes and stores it. Queued tasks run on the
// pipeline's worker; export jobs call render on their own thread.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "render/background/RenderSpec.h"
#include "render/background/RenderingTask.h"

struct BitmapImage;
class DataBundle;
class EditCoreContext;
class Exif;
class OpenGLBackend;
class VNLock;

class RenderingTask_DataBundle : public RenderingTask {
 public:
  // Bounds of the wait for textures that load in the background.
  struct FrameRetry {
    int32_t pause_ms = 100;    // sleep between two draws
    int32_t max_sleep_ms = 5000;  // no draw after this much sleeping
  };

  // lock: the creator's lock on the bundle, held while the task waits and renders (may be null).
  RenderingTask_DataBundle(std::shared_ptr<DataBundle> bundle, std::shared_ptr<VNLock> lock, RenderSpec spec);
  ~RenderingTask_DataBundle() override;

  // The bundle's folder path as it is now (renames move it).
  std::string get_path() const override;
  // Opens, draws, reads back and finishes (see the steps in the source).
  [[nodiscard]] VNErrorPtr render(const std::shared_ptr<OpenGLBackend>& backend) override;
  // Starts opening the bundle (its photo decoded) on a thread of its own,
  // so that the caller can make its GL context meanwhile; the first step
  // that needs the opened bundle waits for it and reports "decode" then.
  // Nothing when the bundle is open or being opened.
  void open_in_background();
  // With the back end's context initialised: reads back a framebuffer of a
  // few pixels with the render's samples, so that the driver has made
  // its programs for resolving and reading back before the picture's frame
  // (a software driver compiles them at their first use, for longer than a
  // window of the picture takes to draw). Failures are left to the render.
  void prepare_read_back(OpenGLBackend& backend);
  // Opens the bundle and, when the drawn picture would be the decoded photo
  // itself (nothing over it, no colour change, one file pixel per output
  // pixel), finishes with the photo's pixels and no GL work: true. False:
  // nothing was finished and the opened bundle is kept for render.
  [[nodiscard]] VNResult<bool> finish_photo_only(OpenGLBackend& backend);
  // With the back end's context initialised: when the picture is the
  // decoded photo drawn one to one with only elements over it (no title,
  // logo, turn or colour change), draws the photo and the elements only in
  // the window of the picture the elements cover, pastes that window into
  // the decoded photo and finishes with it: true. The pixels are those of
  // render within a level or so (the moved viewport rounds some edges and
  // texture positions differently). False: nothing was finished (the
  // picture cannot be drawn so, or the window's edge showed a drawing that
  // runs on beyond it, after which render opens the bundle afresh).
  [[nodiscard]] VNResult<bool> finish_composited(const std::shared_ptr<OpenGLBackend>& backend);
  // Called with each step's name when it ends: "decode", "draw" (the texture
  // uploads included), "read back", "composite", "encode", "exif". For measurements.
  void set_step_listener(std::function<void(const char*)> listener) { step_listener_ = std::move(listener); }

  // Prepares the editing core before drawing; nothing here.
  virtual void setup_edit_core(EditCoreContext& context);
  // Width and height of the off-screen picture in pixels.
  virtual std::pair<double, double> get_render_size(EditCoreContext& context) = 0;
  // Places the image in the view.
  virtual void fit_to_view(EditCoreContext& context, OpenGLBackend& backend) = 0;
  // After drawing, before the read-back; nothing here.
  virtual void before_read_back();
  // Encodes and stores the picture; exif is the photo's EXIF data or null.
  [[nodiscard]] virtual VNErrorPtr finish(const std::shared_ptr<BitmapImage>& bitmap, const Exif* exif);
  // After finish; nothing here.
  virtual void after_finish();

  const std::shared_ptr<DataBundle>& get_bundle() const { return bundle_; }
  const RenderSpec& get_spec() const { return spec_; }
  // Pixels a photo of the bundle is decoded within (0: the preferences' budget only).
  virtual uint32_t get_decode_budget() const { return 0; }
  // Tests shorten the wait for textures.
  void set_frame_retry(FrameRetry retry) { retry_ = retry; }

 protected:
  // The error of a failed step: CannotRenderImage naming the bundle's title (its
  // folder's name while the annotation did not read), caused by error.
  VNErrorPtr fail(const VNErrorPtr& error) const;
  // Tells the step listener that step has ended.
  void step_done(const char* step) const;

  std::shared_ptr<DataBundle> bundle_;
  std::shared_ptr<VNLock> lock_;
  RenderSpec spec_;
  FrameRetry retry_;

 private:
  // Opens the bundle into context_ unless it is open, or takes what the
  // background opening made; the error is fail's.
  VNErrorPtr open_bundle();
  // The photo's decoded pixels when the frame would show exactly them; else null.
  std::shared_ptr<BitmapImage> photo_as_drawn(OpenGLBackend& backend);
  // The photo's decoded pixels when the frame draws them one to one,
  // unturned, unprocessed and opaque, whatever is drawn over them; else null.
  std::shared_ptr<BitmapImage> photo_one_to_one(OpenGLBackend& backend);
  // The frame's draw loop: issue, wait, draw until complete within the retry bound.
  void draw_frames();

  std::unique_ptr<EditCoreContext> context_;  // the opened bundle, between the finish_* tries and render
  std::function<void(const char*)> step_listener_;
  // The photo last found opaque, so that a photo is scanned once.
  std::weak_ptr<BitmapImage> opaque_photo_;
  std::unique_ptr<EditCoreContext> opened_;  // the background opening's, until it is waited for
  // The background opening; last, so that it ends before what it fills goes.
  std::future<VNErrorPtr> opening_;
};
