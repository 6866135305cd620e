#pragma once
// What the server answers: the page and its scripts, and the JSON interface with its pictures,
// each request first checked by the access policy. No part of a request's path reaches the file
// system: files are named by their id, pictures by file id and record number, the page's own
// files come from the program itself.

#include "HttpServer.h"
#include "ServeAccess.h"
#include "ServeCuration.h"
#include "ServePredictions.h"
#include "ServedData.h"

#include <QByteArray>
#include <QJsonObject>

namespace serve {

class CServeApi {
public:
    CServeApi(CServedData& data, CServeCuration& curation, const CServePredictions& predictions, CAccessPolicy policy);

    CHttpResponse Handle(const CHttpRequest& request) const;

    const CAccessPolicy& Policy() const { return m_policy; }

private:
    CHttpResponse Route(const CHttpRequest& request) const;
    CHttpResponse Files() const;
    CHttpResponse Samples(const CHttpRequest& request) const;
    CHttpResponse Sample(int file, int64_t record, const QByteArray& picture, const CHttpRequest& request) const;
    CHttpResponse Page(int file, int64_t page, const CHttpRequest& request) const;
    CHttpResponse Problems(const CHttpRequest& request) const;
    CHttpResponse Stats(bool plot, const CHttpRequest& request) const;
    CHttpResponse PostChange(const CHttpRequest& request) const;
    CHttpResponse Download() const;
    QJsonObject FoundJson(const CFoundSample& found) const;
    CSampleQuery ParseQuery(const CHttpRequest& request) const;
    /// A picture with its ETag, or 304 when the browser holds these very bytes.
    CHttpResponse Picture(const QByteArray& etag, const CHttpRequest& request, const std::function<QByteArray()>& make) const;

    CServedData& m_data;
    CServeCuration& m_curation;
    const CServePredictions& m_predictions;
    CAccessPolicy m_policy;
    std::vector<QByteArray> m_fileTags; // one for each file: its identity when the server started
};

/// How long a browser may keep a picture without asking again, in seconds.
constexpr int kPictureMaxAge = 3600;

} // namespace serve
