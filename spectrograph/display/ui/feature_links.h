/*
 * Two adapters pass calls on the state layer's chart interfaces to the display's Annotations and
 * Banners, so callers need to know only the interfaces. They hold references and keep no state of
 * their own, so both targets must outlive them. Unloading the date entry charts is the exception:
 * it runs a function supplied at construction.
 */
#pragma once
// The annotations and the banners as run control, the charts, the network code and the data-file
// loader reach them.

#include <functional>

#include "spectrograph/display/annotations.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/state/chart_annotations.h"
#include "spectrograph/state/chart_banners.h"

namespace spectrograph::display {

class AnnotationLinks final : public state::ChartAnnotations {
public:
    AnnotationLinks(Annotations& annotations, std::function<void()> unloadDateEntryCharts)
        : m_a(annotations), m_unloadDateEntryCharts(std::move(unloadDateEntryCharts)) {}
    void clearAnnotations() override { m_a.clearAnnotations(); }
    // The function must be set, since calling an empty std::function throws
    // std::bad_function_call.
    void UnLoadDateEntryCharts() override { m_unloadDateEntryCharts(); }
    bool ShowAnnotations() const override { return m_a.ShowAnnotations(); }
    void DrawAnnotations() override { m_a.DrawAnnotations(); }
    void cancelSlopes() override { m_a.cancelSlopes(); }
    // The interface returns nothing, so the result of the load is dropped and callers cannot learn
    // it from this call.
    void LoadAnnotationFile(const QString& path) override { (void)m_a.LoadAnnotationFile(path); }
    void updateAnnotationList() override { m_a.UpdateList(); }
    void AddLiveAnnotation(const QString& text, double start, double stop, double frequency1,
                           double frequency2, double slope, int chart) override {
        m_a.AddLiveAnnotation(text, start, stop, frequency1, frequency2, slope, chart);
    }

private:
    Annotations& m_a;
    std::function<void()> m_unloadDateEntryCharts;
};

class BannerLinks final : public state::ChartBanners {
public:
    explicit BannerLinks(Banners& banners) : m_b(banners) {}
    void DrawBanner(int which) override { m_b.drawInUse(which); }
    void clearBanners() override { m_b.clearBanners(); }
    // Read at each call, so a change of the lock shows at once.
    bool bannersLocked() const override { return m_b.LockBanners; }

private:
    Banners& m_b;
};

}  // namespace spectrograph::display
