#include "dorvane/skyviews/chart_services.h"

#include "common/number_text.h"
#include "platform/settings_store.h"

#include <QFileInfo>

namespace dorvane::skyviews {

QString ChartServices::findFile(const QString& name) const {
    for (const QString& folder : dataFolders) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

double ChartServices::number(const QString& section, const QString& key, const QString& defaultText) const {
    return common::val(settings.value(kChartSettingsTitle, section, key, defaultText));
}

}  // namespace dorvane::skyviews
