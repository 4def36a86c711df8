-- name: statistics_currency
select currency from websites000 where consumer_secret = :cs
