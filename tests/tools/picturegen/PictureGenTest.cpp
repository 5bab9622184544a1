// gx-picturegen as the build runs it: one source drawn at each zoom into its PNG (folders made,
// sizes rounded up to whole pixels, colours as drawn), and every broken source or command line
// refused with the file and the reason, leaving no picture behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/image/GxImage.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

// A 10 x 6 picture: a red left half and a transparent right half.
const char* const kHalfRed =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"6\">"
    "<rect x=\"0\" y=\"0\" width=\"5\" height=\"6\" fill=\"#FF0000\"/></svg>";

// Runs the real executable as a child process, with a temporary directory for each test that holds
// the sources, the pictures and the captured errors. The directory's path ends in a separator, so
// file names are appended to it directly.
class PictureGenTest : public PoolTest {
protected:
    // Runs the tool with the arguments; its exit status, its standard error in `errors`.
    int run(const std::string& arguments, std::string* errors = nullptr) const
    {
        const std::string errorFile = directory.path() + "errors.txt";
        // The shell splits this line at spaces, which is how one string carries several arguments;
        // only standard error goes to the file, and each run overwrites the last one's.
        const std::string command = std::string(GX_TEST_PICTUREGEN) + " " + arguments + " 2> " + errorFile;
        const int status = std::system(command.c_str());
        if (errors != nullptr) {
            std::ifstream file(errorFile);
            std::stringstream text;
            text << file.rdbuf();
            *errors = text.str();
        }
        // A tool killed by a signal has no exit status; -1 keeps such a crash apart from the 0, 1
        // and 2 that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(directory.path() + relative); }

    TemporaryDirectory directory;
};

TEST_F(PictureGenTest, DrawsTheSourceAtEachZoomIntoItsPicture)
{
    const std::string source = directory.write("half.svg", kHalfRed);
    // After the source come pairs of a zoom and an output. The folders "one" and "two" do not
    // exist yet, and the second is shared by two outputs.
    ASSERT_EQ(run(source + " 1 " + directory.path() + "one/half.png 2 " + directory.path() + "two/half.png" +
                  " 1.5 " + directory.path() + "two/odd.png"),
        0);
    // The 10 x 6 source times each zoom: at 1.5 it gives 15 x 9.
    const struct {
        const char* file;
        int width;
        int height;
    } outputs[] = {{"one/half.png", 10, 6}, {"two/half.png", 20, 12}, {"two/odd.png", 15, 9}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.file);
        ImageRef image = newImage();
        ASSERT_TRUE(image->initWithFile((directory.path() + output.file).c_str(), kGxImageFormatPNG));
        EXPECT_EQ(image->getWidth(), output.width);
        EXPECT_EQ(image->getHeight(), output.height);
        // The red half ends at x = 5, 10 and 7.5 in the three pictures, so pixel (1, 1) is well
        // inside it and the last column well outside, away from the blended edge.
        EXPECT_EQ(pixelOf(*image, 1, 1), (Pixel{255, 0, 0, 255}));
        // Only alpha is compared, as the colour of a fully transparent pixel does not show.
        EXPECT_EQ(pixelOf(*image, output.width - 1, output.height - 1)[3], 0);
        // A finished run must not leave its partial file beside the picture.
        EXPECT_FALSE(exists(std::string(output.file) + ".part"));
    }
}

TEST_F(PictureGenTest, RefusesBrokenSourcesWithTheFileAndTheReason)
{
    // Each reason is a fragment of the message, so the rest of the wording may change. The huge
    // source is refused for its size: 5000 wide, and 10000 at the zoom of 2 used below.
    const struct {
        const char* name;
        const char* contents;
        const char* reason;
    } cases[] = {
        {"unclosed.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"6\"><rect", "XML"},
        {"sizeless.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>",
            "no width and height"},
        {"huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5000\" height=\"6\"/>", "larger than"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        const std::string source = directory.write(broken.name, broken.contents);
        std::string errors;
        EXPECT_EQ(run(source + " 2 " + directory.path() + "out.png", &errors), 1);
        EXPECT_NE(errors.find(source), std::string::npos) << errors;
        EXPECT_NE(errors.find(broken.reason), std::string::npos) << errors;
        EXPECT_FALSE(exists("out.png"));
        EXPECT_FALSE(exists("out.png.part"));
    }
    std::string errors;
    // A source that does not exist ends with 1, like a broken one; 2 is the status for a bad
    // command line.
    EXPECT_EQ(run(directory.path() + "missing.svg 1 " + directory.path() + "out.png", &errors), 1);
    EXPECT_NE(errors.find("missing.svg"), std::string::npos) << errors;
}

TEST_F(PictureGenTest, RefusesMalformedCommandLines)
{
    const std::string source = directory.write("half.svg", kHalfRed);
    const std::string output = directory.path() + "out.png";
    // The source is a good one, so each refusal comes from the arguments: no pair at all, a zoom
    // without an output, first or after a full pair, then zooms that are zero, negative, followed
    // by a letter, too large or not a number. The last needs care, since every ordered comparison
    // with NaN is false.
    for (const std::string& arguments : {source, source + " 2", source + " 2 " + output + " 1",
             source + " 0 " + output, source + " -1 " + output, source + " 2x " + output, source + " 9 " + output,
             source + " nan " + output}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(run(arguments), 2);
        EXPECT_FALSE(exists("out.png"));
    }
}

}  // namespace
}  // namespace gx::test
