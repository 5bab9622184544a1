#include "native/desktop/movie/DesktopMovie.h"

#include "engine/platform/files/GxFileUtils.h"
#include "native/desktop/movie/MovieView.h"

DesktopMovie::DesktopMovie(NativeRequestLog* log)
    : NativeMovie(log)
{
}

DesktopMovie::~DesktopMovie()
{
    if (m_view) {
        m_view->stop();
    }
}

void DesktopMovie::play(const std::string& fileName, NativeEvent onBegin, void* beginContext, NativeEvent onFinished,
    void* finishedContext)
{
    if (isLoaded()) {
        remove();
    }
    remember("play", fileName);
    const std::string path = gx::GxFileUtils::getInstance()->resolvePath(fileName.c_str());
    load(onBegin, beginContext, onFinished, finishedContext);
    m_view = MovieView::create(path, [this] { began(); }, [this] { ended(); });
}

void DesktopMovie::remove()
{
    remember("remove");
    unload();
    if (!m_view) {
        return;
    }
    // Taken out of the member first: stopping may release the last reference.
    gx::RetainRef<MovieView> view = m_view;
    m_view = nullptr;
    view->stop();
}

void DesktopMovie::began()
{
    begin();
}

void DesktopMovie::ended()
{
    const MovieView* finishing = m_view.get();
    finish();
    // The finished callback may have removed this movie already, or started the next one.
    if (m_view.get() == finishing) {
        remove();
    }
}
