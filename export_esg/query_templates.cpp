/*
 * Holds two SQL templates whose %...% markers are placeholders, not SQL. The event query returns
 * every Source row matching the where clause, ordered by serial time and ID, with the twelve
 * tensor inputs in the same order as TensorInputs: Ev1 to Ev3, then e1x to e3z. For each TrgID and
 * SiteID the tensor is taken from the rows with the latest ModTime (two NULL ModTimes count as
 * equal), among them the ones with the longest Waves, and only solutions of type 'GN' with at
 * least one nonzero eigenvalue. The outer LEFT JOIN keeps events without such a solution, with
 * NULL tensor columns. LEN() is why SQLite needs the extension.
 */
#include "export_esg/event_queries.h"

namespace export_esg {

// The exact texts the reading programs were made for: every line ends in a line feed.
const char* const event_query_template = R"sql(SELECT
  [Serial Time],
  [Mod Time],
  DateTime, DecSecond,
  Easting, Northing, Depth,
  %COMMENTS_COLUMN%,
  Error,
  DynamicStressDrop,
  Energy,
  EsEp,
  LocalMagnitude,
  Source.Ns, Nt, Nu,
  SeiMoment,
  SourceRo,
  StaticStressDrop,
  T,
  PeakAccP, PeakVelPa,
  tMag, uMag,
  Velocity,
  ApparentStress,
  MomentMagnitude,
  Source.ID AS ID,
  HappyMomentTensors.Ev1,
  HappyMomentTensors.Ev2,
  HappyMomentTensors.Ev3,
  HappyMomentTensors.e1x,
  HappyMomentTensors.e1y,
  HappyMomentTensors.e1z,
  HappyMomentTensors.e2x,
  HappyMomentTensors.e2y,
  HappyMomentTensors.e2z,
  HappyMomentTensors.e3x,
  HappyMomentTensors.e3y,
  HappyMomentTensors.e3z
FROM
  Source
LEFT JOIN
  (SELECT
    SeismicMomentTensor.TrgID,
    SeismicMomentTensor.SiteID,
    SeismicMomentTensor.Ev1,
    SeismicMomentTensor.Ev2,
    SeismicMomentTensor.Ev3,
    SeismicMomentTensor.e1x,
    SeismicMomentTensor.e1y,
    SeismicMomentTensor.e1z,
    SeismicMomentTensor.e2x,
    SeismicMomentTensor.e2y,
    SeismicMomentTensor.e2z,
    SeismicMomentTensor.e3x,
    SeismicMomentTensor.e3y,
    SeismicMomentTensor.e3z
  FROM
    (
      SELECT
        SeismicMomentTensor.TrgID,
        SeismicMomentTensor.SiteID,
        ModTime,
        MAX(LEN(SeismicMomentTensor.Waves)) As MaxWavesLength
      FROM
        (
          SELECT
            TrgID,
            SiteID,
            MAX(ModTime) AS MaxModTime
          FROM
            SeismicMomentTensor
          GROUP BY
            TrgID,
            SiteID
        ) MostRecentSolutions
      LEFT JOIN
        SeismicMomentTensor
      ON
        (MostRecentSolutions.TrgID = SeismicMomentTensor.TrgID
        AND
        MostRecentSolutions.SiteID = SeismicMomentTensor.SiteID
        AND
        (
          MostRecentSolutions.MaxModTime = SeismicMomentTensor.ModTime
          OR (
            MostRecentSolutions.MaxModTime IS NULL
            AND SeismicMomentTensor.ModTime IS NULL)))
      GROUP BY
        SeismicMomentTensor.TrgID,
        SeismicMomentTensor.SiteID,
        ModTime
    ) SolutionsForExport
  LEFT JOIN
    SeismicMomentTensor
  ON
    (SolutionsForExport.TrgID = SeismicMomentTensor.TrgID
    AND
    SolutionsForExport.SiteID = SeismicMomentTensor.SiteID
    AND
    (
      SolutionsForExport.ModTime = SeismicMomentTensor.ModTime
      OR (
        SolutionsForExport.ModTime IS NULL
        AND SeismicMomentTensor.ModTime IS NULL))
    AND
    LEN(SeismicMomentTensor.Waves) = MaxWavesLength)
  WHERE
    Sol = 'GN'
  AND
    (Ev1 <> 0 OR Ev2 <> 0 OR Ev3 <> 0)
  ) HappyMomentTensors
ON
  (Source.TrgID = HappyMomentTensors.TrgID
  AND
  Source.ID = HappyMomentTensors.SiteID)
WHERE
  %WHERECLAUSE%
ORDER BY
  [Serial Time], Source.ID
)sql";

// Gives two rows, kept apart by UNION ALL even when equal: the first for Source, the second for
// SeismicMomentTensor, each with the row count, latest event time and latest modification time.
// Tensor rows count when Waves is NULL or the solution is 'GN'.
const char* const check_query_template = R"sql(SELECT
COUNT([Source].[DateTime]) as CountRows,
MAX([Source].[DateTime]) as MaxDateTime,
MAX([Source].[Mod Time]) as MaxModTime
FROM Source WHERE %WHERECLAUSE%
UNION ALL
SELECT
COUNT([SeismicMomentTensor].[Date_Time]) as CountRows,
MAX([SeismicMomentTensor].[Date_Time]) as MaxDateTime,
MAX([SeismicMomentTensor].[ModTime]) as MaxModTime
FROM [SeismicMomentTensor] WHERE
%WHERECLAUSE_SEISMICMOMENTTENSOR%
AND (SeismicMomentTensor.Waves IS NULL
     OR
     SeismicMomentTensor.Sol = 'GN')
)sql";

} // namespace export_esg
