/*
 * Scans the arguments up to "--", removing each predictions option on the way.
 */
#include "PredictionsOption.h"

QString TakePredictionsOption(QStringList& arguments, bool* pbMissing)
{
    const QString option = QStringLiteral("--predictions");
    QString path;
    if (pbMissing)
        *pbMissing = false;
    // k moves on only past an argument that is kept, because a removal brings the next one to
    // place k. A later option's file replaces an earlier one's.
    for (qsizetype k = 0; k < arguments.size() && arguments[k] != QLatin1String("--");) {
        if (arguments[k].startsWith(option + QLatin1Char('='))) {
            path = arguments[k].mid(option.size() + 1);
            arguments.removeAt(k);
        } else if (arguments[k] == option) {
            if (k + 1 < arguments.size() && arguments[k + 1] != QLatin1String("--")) {
                path = arguments[k + 1];
                arguments.remove(k, 2);
            } else {
                arguments.removeAt(k);
                if (pbMissing)
                    *pbMissing = true;
            }
        } else {
            ++k;
        }
    }
    return path;
}
