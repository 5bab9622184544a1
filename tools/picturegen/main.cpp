// gx-picturegen: draws one SVG picture into PNGs at the zooms the game's screens need. The build
// runs it once per picture source, so the drawing library starts once per picture rather than
// once per resolution.
//
//   gx-picturegen IN.svg ZOOM OUT.png [ZOOM OUT.png ...]
//
// The picture's width and height are its size in points; each PNG is that size times its zoom,
// rounded up to whole pixels; missing folders of the outputs are made. Each PNG is written beside
// its final name and renamed into place, so an interrupted build never leaves half a picture. A
// source that cannot be read, has no size or cannot be drawn stops with "gx-picturegen: IN.svg:
// <reason>" and exit status 1; a malformed command line exits with 2. librsvg follows references
// only into the picture's own folder, so a picture never pulls in a file from elsewhere.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Far beyond any picture of the game (a full screen at scale 2 is 640 x 1136): a bound on what
// one output may allocate.
constexpr double kMaxZoom = 8.0;
constexpr int kMaxPixels = 8192;

struct FreeError {
    void operator()(GError* error) const { g_error_free(error); }
};
struct UnrefHandle {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct DestroySurface {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct DestroyContext {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using ErrorRef = std::unique_ptr<GError, FreeError>;
using HandleRef = std::unique_ptr<RsvgHandle, UnrefHandle>;
using SurfaceRef = std::unique_ptr<cairo_surface_t, DestroySurface>;
using ContextRef = std::unique_ptr<cairo_t, DestroyContext>;

struct Output {
    double zoom;
    std::string path;
};

int fail(const char* source, const std::string& reason)
{
    std::fprintf(stderr, "gx-picturegen: %s: %s\n", source, reason.c_str());
    return 1;
}

// A zoom is a finite number above 0 and at most kMaxZoom, written out in full.
bool parseZoom(const char* text, double* zoom)
{
    char* end = nullptr;
    errno = 0;
    *zoom = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(*zoom) && *zoom > 0 && *zoom <= kMaxZoom;
}

// Draws the whole picture scaled to `width` x `height` pixels into a PNG at `path`; the reason
// of a failure goes to `reason`.
bool drawPicture(RsvgHandle* handle, int width, int height, const std::string& path, std::string* reason)
{
    SurfaceRef surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        *reason = "cannot make a surface of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    {
        ContextRef context(cairo_create(surface.get()));
        const RsvgRectangle viewport = {0, 0, static_cast<double>(width), static_cast<double>(height)};
        GError* rawError = nullptr;
        const bool drawn = rsvg_handle_render_document(handle, context.get(), &viewport, &rawError);
        ErrorRef error(rawError);
        if (!drawn) {
            *reason = error ? error->message : "cannot be drawn";
            return false;
        }
    }
    std::unique_ptr<gchar, decltype(&g_free)> directory(g_path_get_dirname(path.c_str()), &g_free);
    if (g_mkdir_with_parents(directory.get(), 0755) != 0) {
        *reason = std::string("cannot make the folder ") + directory.get() + ": " + std::strerror(errno);
        return false;
    }
    const std::string part = path + ".part";
    const cairo_status_t written = cairo_surface_write_to_png(surface.get(), part.c_str());
    if (written != CAIRO_STATUS_SUCCESS) {
        std::remove(part.c_str());
        *reason = std::string("cannot write ") + path + ": " + cairo_status_to_string(written);
        return false;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        *reason = "cannot rename into " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// The drawing libraries keep process-wide caches (type registrations, the font configuration,
// glyph caches) that they never free; a sanitizer build reports them as leaks, none of them ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:librsvg-2.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\n"
           "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangocairo-1.0.so\nleak:libpangoft2-1.0.so\n"
           "leak:libcairo.so\nleak:libharfbuzz.so\nleak:libfreetype.so\n";
}

int main(int argc, char** argv)
{
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: gx-picturegen IN.svg ZOOM OUT.png [ZOOM OUT.png ...]\n");
        return 2;
    }
    const char* source = argv[1];
    std::vector<Output> outputs;
    for (int i = 2; i + 1 < argc; i += 2) {
        double zoom = 0;
        if (!parseZoom(argv[i], &zoom)) {
            std::fprintf(stderr, "gx-picturegen: the zoom %s is not a number above 0 and at most %g\n", argv[i], kMaxZoom);
            return 2;
        }
        outputs.push_back({zoom, argv[i + 1]});
    }

    GError* rawError = nullptr;
    HandleRef handle(rsvg_handle_new_from_file(source, &rawError));
    ErrorRef error(rawError);
    if (!handle) {
        return fail(source, error ? error->message : "cannot be read");
    }
    double width = 0;
    double height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || !(width > 0) || !(height > 0)) {
        return fail(source, "the picture has no width and height in points");
    }
    for (const Output& output : outputs) {
        const double pixelsWide = std::ceil(width * output.zoom);
        const double pixelsHigh = std::ceil(height * output.zoom);
        if (pixelsWide > kMaxPixels || pixelsHigh > kMaxPixels) {
            return fail(source, "the picture is larger than " + std::to_string(kMaxPixels) + " pixels at zoom " +
                std::to_string(output.zoom));
        }
        std::string reason;
        if (!drawPicture(handle.get(), static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh), output.path, &reason)) {
            return fail(source, reason);
        }
    }
    return 0;
}
